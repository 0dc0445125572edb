#include "ui/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "support/temp_dir.h"
#include "ui/snapshot_machine.h"

namespace qs::ui {
namespace {

struct DirectoryTest : ::testing::Test {
  test::TempDir dir;
  test::TempDir sysdir;
  test::SnapshotMachine m{dir.path(), sysdir.path()};
  Dialogue d{m};
  std::string sub = dir.path() + "/lists";

  void SetUp() override {
    m.set_idle_limit_seconds(5);
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  }
};

TEST_F(DirectoryTest, ChangeDirectoryRules) {
  std::string back = sub;
  std::replace(back.begin(), back.end(), '/', '\\');
  struct Case {
    std::string name;
    bool ok;
    std::string then;  // the current directory afterwards
  } cases[] = {
      {sub, true, sub},
      {dir.path(), true, dir.path()},
      {back, true, sub},
      {"lists", false, dir.path()},
      {"", false, dir.path()},
      {"x", false, dir.path()},
      {"A:", true, sysdir.path()},
      {"C:", true, dir.path()},
      {"Q:", false, dir.path()},
      {"A:lists", false, dir.path()},
      {dir.path() + "/missing", false, dir.path()},
      {"/", true, "/"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(m.disk().change_directory(dir.path()));
    EXPECT_EQ(change_directory(m.disk(), c.name), c.ok) << c.name;
    EXPECT_EQ(current_directory_text(m.disk()), c.then) << c.name;
  }
}

TEST_F(DirectoryTest, PromptShowsTheDirectoryAndTheFirstKeyReplacesIt) {
  m.type(sub + "{ENTER}");
  change_directory_prompt(d);
  EXPECT_EQ(m.disk().current_directory(), sub);
  const auto& shown = m.at_key(0);
  EXPECT_EQ(shown.text_at(0, 12, 11), "Directory: ");
  EXPECT_EQ(shown.text_at(0, 23, static_cast<int>(dir.path().size())), dir.path());
  EXPECT_EQ(shown.attr_at(0, 23), 0x02);
  EXPECT_EQ(shown.cursor_col, 23);
  // After the first key only that key stands in the field.
  EXPECT_EQ(m.at_key(1).text_at(0, 23, 2), "/ ");
  EXPECT_EQ(m.text_at(0, 12, 63), std::string(63, ' '));
}

TEST_F(DirectoryTest, PromptRefusesARelativeNameWithErr) {
  m.type("lists{ENTER}x{ESC}");
  change_directory_prompt(d);
  EXPECT_EQ(m.disk().current_directory(), dir.path());
  const auto& refused = m.at_key(6);  // the key that ends the wait after "ERR"
  EXPECT_EQ(refused.text_at(0, 23, 8), "listsERR");
  EXPECT_EQ(m.count_tones(ToneUse::Alert), 1u);
  // Asked again, showing the current directory.
  EXPECT_EQ(m.at_key(7).text_at(0, 23, static_cast<int>(dir.path().size())), dir.path());
  EXPECT_EQ(m.text_at(0, 12, 63), std::string(63, ' '));
}

TEST_F(DirectoryTest, PromptWaitsOnlyAboutSixSecondsAfterErr) {
  m.type("lists{ENTER}{WAIT 200}{ESC}");
  change_directory_prompt(d);
  EXPECT_EQ(m.count_tones(ToneUse::Alert), 1u);
  EXPECT_EQ(m.snapshots.size(), 7u);  // the ESC reached the prompt again
}

TEST_F(DirectoryTest, ListingOf60FilesShows56NamesInFourColumns) {
  for (int i = 0; i < 60; ++i) {
    char name[24];  // room for any int, as -O1 checks
    std::snprintf(name, sizeof name, "FILE%02d.CFD", i);
    test::write_file(dir.file(name), "x");
  }
  m.disk().faults().free_space = 1234567;
  directory_listing(d);
  const int cols[] = {12, 28, 44, 60};
  for (int i = 0; i < 56; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "FILE%02d.CFD", i);
    EXPECT_EQ(m.text_at(9 + i % 14, cols[i / 14], 10), name) << i;
  }
  std::string all = m.dump();
  EXPECT_EQ(all.find("FILE56"), std::string::npos);
  EXPECT_EQ(all.find("lists"), all.rfind("lists"));  // directories are not listed
  EXPECT_EQ(m.row(24).substr(12), dir.path() + " 1234567 Bytes free" +
                                      std::string(68 - dir.path().size() - 19, ' '));
}

TEST_F(DirectoryTest, FreeSpaceDigits) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {{0, ""}, {7, "7"}, {10000, "10000"}, {1234567, "1234567"}, {99999999, "99999999"},
               {100000000, "100000000"}, {123456789012ull, "123456789012"}};
  for (const auto& c : cases) EXPECT_EQ(free_space_digits(c.bytes), c.text);
}

TEST_F(DirectoryTest, ListingOfALongPathKeepsTheFreeSpaceOnTheBottomLine) {
  std::string deep = sub;
  for (int i = 0; i < 4; ++i) {
    deep += "/a_rather_long_directory_name";
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  ASSERT_TRUE(change_directory(m.disk(), deep));
  m.disk().faults().free_space = 100000000;
  directory_listing(d);
  std::string bottom = m.row(24).substr(12);
  EXPECT_EQ(bottom.substr(bottom.size() - 20), "100000000 Bytes free");
  EXPECT_EQ(bottom.substr(0, 3), "...");
  EXPECT_NE(bottom.find("/a_rather_long_directory_name "), std::string::npos);
}

}  // namespace
}  // namespace qs::ui

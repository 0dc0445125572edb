#include "ui/directory.h"
#include "ui/directory_prompt.h"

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

// Only ESC skips the change: F7 ends the input as ENTER does, with the name as typed.
TEST_F(DirectoryTest, F7InThePromptChangesToTheTypedName) {
  m.type(sub + "{F7}");
  change_directory_prompt(d);
  EXPECT_EQ(m.disk().current_directory(), sub);
  EXPECT_EQ(m.text_at(0, 12, 63), std::string(63, ' '));
}

// A path longer than the field scrolls within columns 23 to 74, whether it is the current
// directory or typed, and is entered whole.
TEST_F(DirectoryTest, PromptScrollsAPathLongerThanItsField) {
  std::string deep = sub;
  while (deep.size() < 300) {
    deep += "/a_rather_long_directory_name_" + std::to_string(deep.size());
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  // Typed at once: the end stays in view, the cursor after it.
  m.type(deep + "{ENTER}");
  change_directory_prompt(d);
  EXPECT_EQ(m.disk().current_directory(), deep);
  const auto& typed = m.at_key(deep.size());  // the ENTER
  EXPECT_EQ(typed.text_at(0, 23, 51), deep.substr(deep.size() - 51));
  EXPECT_EQ(typed.cursor_row, 0);
  EXPECT_EQ(typed.cursor_col, 74);
  EXPECT_EQ(typed.text_at(0, 75, 5), "     ");
  EXPECT_EQ(typed.row(1), std::string(80, ' '));  // nothing ran into the help lines
  // Offered again as the current directory: its start in the field; ENTER keeps it.
  m.type("{ENTER}");
  change_directory_prompt(d);
  EXPECT_EQ(m.disk().current_directory(), deep);
  const auto& offered = m.snapshots.back();
  EXPECT_EQ(offered.text_at(0, 12, 63), "Directory: " + deep.substr(0, 52));
  // Moved through with the arrows, the view follows the cursor to the end.
  m.type("{RIGHT*" + std::to_string(deep.size()) + "}{ESC}");
  change_directory_prompt(d);
  EXPECT_EQ(m.snapshots.back().text_at(0, 23, 51), deep.substr(deep.size() - 51));
  // A refused long name keeps its end in view, "ERR" after it.
  m.type(deep + "/missing{ENTER}{SPACE}{ESC}");
  change_directory_prompt(d);
  const auto& refused = m.at_key(m.snapshots.size() - 2);  // the key that ended the wait
  EXPECT_EQ(refused.text_at(0, 23, 52), (deep + "/missing").substr(deep.size() + 8 - 49) + "ERR");
  EXPECT_EQ(m.disk().current_directory(), deep);
}

// Whatever the prompt showed over the rest of the screen (a listing of F9, once or twice, a
// refused name after it, a bottom line filled to column 79) is gone when it ends.
TEST_F(DirectoryTest, PromptLeavesTheScreenAsItFoundIt) {
  std::string deep = sub;
  while (deep.size() < 80) {
    deep += "/long_enough";
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  for (int i = 0; i < 30; ++i) test::write_file(dir.file("F" + std::to_string(i) + ".CFD"), "x");
  m.disk().faults().free_space = 1234567;
  const char* cases[] = {"{F9}{F9}{ESC}", "{F9}{ESC}", "{F9}nowhere{ENTER}{SPACE}{ESC}", "{F9}{F9}{F9}{ENTER}"};
  for (const char* keys : cases) {
    ASSERT_TRUE(m.disk().change_directory(dir.path()));
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) m.screen().put(r, c, Cell{static_cast<std::uint8_t>('a' + (r + c) % 26), 0x06});
    }
    TextScreen before = m.screen();
    ASSERT_TRUE(m.disk().change_directory(deep));
    m.type(keys);
    change_directory_prompt(d);
    for (int r = 1; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) ASSERT_EQ(m.screen().at(r, c), before.at(r, c)) << keys << " at " << r << "," << c;
    }
    EXPECT_EQ(m.text_at(0, 12, 63), std::string(63, ' ')) << keys;
    EXPECT_EQ(d.directory_listing_shown, 0) << keys;
  }
}

// The listing shows names as ls shows them, in the suite's character set where it has the
// characters, "?" otherwise; every file is listed, the suite's lock file apart.
TEST_F(DirectoryTest, ListingShowsNamesAsTheUserSeesThem) {
  struct Case {
    std::string on_disk;
    std::string shown;  // code page 437
  } cases[] = {
      {"caf\xC3\xA9.txt", "caf\x82.txt"},
      {"\xC3\x9C" "ber.CFD", "\x9A" "ber.CFD"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt"},
      {"bad\xFFname", "bad?name"},
      {"tab\there", "tab?here"},
      {"plain.CFD", "plain.CFD"},
      // A name longer than its 15 columns is cut and marked so; one of exactly 15 is whole.
      {"Mitgliederliste-2026.CFD", "Mitgliederlist\xAF"},
      {"M\xC3\xBCller-Familie.CFD", "M\x81ller-Familie\xAF"},
      {"Fifteen-Is.CFD", "Fifteen-Is.CFD"},
      {"Exactly15Chars.CFD", "Exactly15Chars\xAF"},
      {"Exactly15Ch.CFD", "Exactly15Ch.CFD"},
  };
  test::write_file(dir.file("QUILLSET.LCK"), "");
  for (const Case& c : cases) test::write_file(dir.file(c.on_disk), "x");
  directory_listing(d);
  std::string listed;
  for (int r = 9; r <= 22; ++r) listed += m.row(r) + "\n";
  EXPECT_EQ(listed.find("QUILLSET"), std::string::npos);
  for (const Case& c : cases) EXPECT_NE(listed.find(c.shown + " "), std::string::npos) << c.shown;
  EXPECT_EQ(m.text_at(9 + static_cast<int>(std::size(cases)), 12, 15), std::string(15, ' '));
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

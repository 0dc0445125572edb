#include "platform/disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "support/temp_dir.h"

namespace qs {
namespace {

TEST(Disk, CreateWriteReadSeek) {
  test::TempDir dir;
  Disk d(dir.path(), dir.path());
  FileHandle h;
  ASSERT_TRUE(d.create("DATA.CFD", h));
  std::size_t n;
  ASSERT_TRUE(d.write(h, "hello", 5, n));
  EXPECT_EQ(n, 5u);
  std::uint64_t pos;
  ASSERT_TRUE(d.seek(h, 1, SeekFrom::Start, pos));
  char buf[8] = {};
  ASSERT_TRUE(d.read(h, buf, 8, n));
  EXPECT_EQ(std::string(buf, n), "ello");
  ASSERT_TRUE(d.close(h));
  EXPECT_EQ(d.file_size("DATA.CFD"), 5u);
}

TEST(Disk, MissingFileIsCodeTwoAndNamesAreCaseBlind) {
  test::TempDir dir;
  Disk d(dir.path(), dir.path());
  FileHandle h;
  DosStatus st = d.open("ZIP3030.CFD", OpenMode::Read, h);
  EXPECT_TRUE(st.failed);
  EXPECT_EQ(st.code, doserr::kFileNotFound);
  test::write_file(dir.file("zip3030.cfd"), "x");
  EXPECT_TRUE(d.open("ZIP3030.CFD", OpenMode::Read, h));
  d.close(h);
  // Creating under the capital name reuses the existing file instead of adding a second one.
  ASSERT_TRUE(d.create("ZIP3030.CFD", h));
  d.close(h);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Disk, ListFilesIsRegularFilesInNameOrder) {
  test::TempDir dir;
  Disk d(dir.path(), dir.path());
  test::write_file(dir.file("B.TXT"), "b");
  test::write_file(dir.file("A.TXT"), "a");
  std::filesystem::create_directory(dir.file("SUBDIR"));
  std::vector<std::string> names;
  ASSERT_TRUE(d.list_files(names));
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

TEST(Disk, ChangeDirectoryTakesAbsolutePathsAndDrives) {
  test::TempDir dir;
  test::TempDir sys;
  std::filesystem::create_directory(dir.file("sub"));
  Disk d(dir.path(), sys.path());
  struct Case {
    std::string path;
    bool ok;
    std::string after;
  } cases[] = {
      {dir.file("sub"), true, dir.file("sub")},
      {"sub", false, dir.file("sub")},
      {"C:", true, dir.path()},
      {"A:", true, sys.path()},
      {"Q:", false, sys.path()},
      {"C:" + dir.file("sub"), true, dir.file("sub")},
      {dir.path() + "/nonexistent", false, dir.file("sub")},
  };
  for (const auto& c : cases) {
    std::string bs = c.path;
    EXPECT_EQ(static_cast<bool>(d.change_directory(c.path)), c.ok) << c.path;
    EXPECT_EQ(d.current_directory(), c.after) << c.path;
  }
  // A backslash form counts as the same absolute path.
  std::string back = dir.path();
  std::replace(back.begin(), back.end(), '/', '\\');
  ASSERT_TRUE(d.change_directory(back));
  EXPECT_EQ(d.current_directory(), dir.path());
}

TEST(Disk, SystemDriveResolvesToTheSystemDirectory) {
  test::TempDir dir;
  test::TempDir sys;
  test::write_file(sys.file("DRECFORM.CFS"), "form");
  Disk d(dir.path(), sys.path());
  EXPECT_FALSE(d.exists("DRECFORM.CFS"));
  EXPECT_TRUE(d.exists("A:DRECFORM.CFS"));
}

TEST(Disk, CriticalErrorsGoToTheHandlerWhichMayRetry) {
  test::TempDir dir;
  Disk d(dir.path(), dir.path());
  int failures_left = 2;
  d.faults().inject = [&](DiskOp op, const std::string&) {
    if (op == DiskOp::Write && failures_left > 0) {
      --failures_left;
      return EROFS;
    }
    return 0;
  };
  std::vector<std::uint8_t> codes;
  d.set_critical_error_handler([&](std::uint8_t code) {
    codes.push_back(code);
    return CriticalAnswer::Retry;
  });
  FileHandle h;
  ASSERT_TRUE(d.create("X", h));
  std::size_t n;
  EXPECT_TRUE(d.write(h, "abc", 3, n));
  EXPECT_EQ(codes, (std::vector<std::uint8_t>{0, 0}));

  failures_left = 1;
  d.set_critical_error_handler([](std::uint8_t) { return CriticalAnswer::Fail; });
  DosStatus st = d.write(h, "abc", 3, n);
  EXPECT_TRUE(st.failed);
  EXPECT_EQ(st.code, doserr::kFailOnCritical);
  d.close(h);
}

TEST(Disk, WriteBudgetGivesAShortWrite) {
  test::TempDir dir;
  Disk d(dir.path(), dir.path());
  d.faults().write_budget = 4;
  FileHandle h;
  ASSERT_TRUE(d.create("X", h));
  std::size_t n;
  EXPECT_TRUE(d.write(h, "abcdef", 6, n));
  EXPECT_EQ(n, 4u);
  d.close(h);
  EXPECT_EQ(test::read_file(dir.file("X")).size(), 4u);
}

TEST(Disk, ReplaceIsAtomicOverAnExistingFile) {
  test::TempDir dir;
  Disk d(dir.path(), dir.path());
  test::write_file(dir.file("ZIP0000.CFD"), "old");
  test::write_file(dir.file("TEMPFILE.CFD"), "new");
  EXPECT_TRUE(d.rename("TEMPFILE.CFD", "ZIP0000.CFD").failed);  // DOS rename refuses
  ASSERT_TRUE(d.replace("TEMPFILE.CFD", "ZIP0000.CFD"));
  auto bytes = test::read_file(dir.file("ZIP0000.CFD"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  EXPECT_FALSE(test::file_exists(dir.file("TEMPFILE.CFD")));
}

}  // namespace
}  // namespace qs

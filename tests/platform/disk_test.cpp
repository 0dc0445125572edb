#include "platform/fault_disk.h"
#include "platform/posix_disk.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace qs {
namespace {

// The contract every disk keeps, run on the real disk and on the fault-injecting wrapper over it
// with nothing planned: a wrapper that breaks nothing must be the disk it wraps.
enum class DiskKind { Posix, FaultInjectingWithoutFaults };

class DiskContract : public ::testing::TestWithParam<DiskKind> {
 protected:
  // A disk with `current` as its current directory and `system` as drive A:.
  Disk& disk(const std::string& current, const std::string& system) {
    real_.push_back(std::make_unique<PosixDisk>(current, system));
    if (GetParam() == DiskKind::Posix) return *real_.back();
    wrapped_.push_back(std::make_unique<FaultInjectingDisk>(*real_.back()));
    return *wrapped_.back();
  }

 private:
  std::vector<std::unique_ptr<PosixDisk>> real_;
  std::vector<std::unique_ptr<FaultInjectingDisk>> wrapped_;  // goes before the disks it wraps
};

INSTANTIATE_TEST_SUITE_P(Disks, DiskContract,
                         ::testing::Values(DiskKind::Posix, DiskKind::FaultInjectingWithoutFaults),
                         [](const ::testing::TestParamInfo<DiskKind>& info) {
                           return info.param == DiskKind::Posix ? std::string("Posix")
                                                                 : std::string("FaultInjectingWithoutFaults");
                         });

TEST_P(DiskContract, CreateWriteReadSeek) {
  test::TempDir dir;
  Disk& d = disk(dir.path(), dir.path());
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

TEST_P(DiskContract, MissingFileIsCodeTwoAndNamesAreCaseBlind) {
  test::TempDir dir;
  Disk& d = disk(dir.path(), dir.path());
  FileHandle h;
  DosStatus st = d.open("ZIP3030.CFD", OpenMode::Read, h);
  EXPECT_TRUE(st.failed);
  EXPECT_EQ(st.code, doserr::kFileNotFound);
  test::write_file(dir.file("zip3030.cfd"), "x");
  EXPECT_TRUE(d.open("ZIP3030.CFD", OpenMode::Read, h));
  EXPECT_TRUE(d.close(h));
  // Creating under the capital name reuses the existing file instead of adding a second one.
  ASSERT_TRUE(d.create("ZIP3030.CFD", h));
  EXPECT_TRUE(d.close(h));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A name in the PC's letters names the file in UTF-8, as the listing shows it; a UTF-8 name
// (cfdtool's, or one the listing gave) is used as it stands.
TEST_P(DiskContract, NamesInThePcsLettersAreUtf8OnDisk) {
  test::TempDir dir;
  Disk& d = disk(dir.path(), dir.path());
  test::write_file(dir.file("M\xC3\xBCller.CFD"), "cards");
  EXPECT_EQ(d.file_size("M\x81ller.CFD"), 5u);
  EXPECT_EQ(d.file_size("M\xC3\xBCller.CFD"), 5u);
  // Case-blind as ever, for the accented letters too.
  EXPECT_EQ(d.resolve("m\x81ller.cfd"), dir.file("M\xC3\xBCller.CFD"));
  EXPECT_EQ(d.resolve("M\x9aLLER.CFD"), dir.file("M\xC3\xBCller.CFD"));
  EXPECT_EQ(d.resolve("M\xC3\x9CLLER.CFD"), dir.file("M\xC3\xBCller.CFD"));
  EXPECT_EQ(d.resolve("MULLER.CFD"), dir.file("MULLER.CFD"));  // an accent still counts
  FileHandle h;
  ASSERT_TRUE(d.create("Ni\xA4" "o.CFD", h));  // Niño
  ASSERT_TRUE(d.close(h));
  EXPECT_TRUE(test::file_exists(dir.file("Ni\xC3\xB1o.CFD")));
  ASSERT_TRUE(d.rename("Ni\xA4" "o.CFD", "\x90t\x82.CFD"));  // Été
  EXPECT_TRUE(test::file_exists(dir.file("\xC3\x89t\xC3\xA9.CFD")));
  std::vector<std::string> names;
  ASSERT_TRUE(d.list_files(names));
  EXPECT_EQ(names, (std::vector<std::string>{"M\xC3\xBCller.CFD", "\xC3\x89t\xC3\xA9.CFD"}));
}

TEST_P(DiskContract, ListFilesIsRegularFilesInNameOrder) {
  test::TempDir dir;
  Disk& d = disk(dir.path(), dir.path());
  test::write_file(dir.file("B.TXT"), "b");
  test::write_file(dir.file("A.TXT"), "a");
  std::filesystem::create_directory(dir.file("SUBDIR"));
  std::vector<std::string> names;
  ASSERT_TRUE(d.list_files(names));
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "B.TXT"}));
}

TEST_P(DiskContract, ChangeDirectoryTakesAbsolutePathsAndDrives) {
  test::TempDir dir;
  test::TempDir sys;
  std::filesystem::create_directory(dir.file("sub"));
  Disk& d = disk(dir.path(), sys.path());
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

TEST_P(DiskContract, SystemDriveResolvesToTheSystemDirectory) {
  test::TempDir dir;
  test::TempDir sys;
  test::write_file(sys.file("DRECFORM.CFS"), "form");
  Disk& d = disk(dir.path(), sys.path());
  EXPECT_FALSE(d.exists("DRECFORM.CFS"));
  EXPECT_TRUE(d.exists("A:DRECFORM.CFS"));
}

// A mapped file cut short by another program reads as zeros past its new end instead of ending
// the program, and the disk says so; another mapping is left as it is. A fault outside every
// mapping the disk made still ends the program.
TEST(PosixDiskMapping, AFileCutShortUnderAMappingReadsZerosAndIsToldApart) {
  test::TempDir dir;
  PosixDisk d(dir.path(), dir.path());
  const std::size_t size = 256 * 1024;
  for (const char* name : {"CUT.CFD", "KEPT.CFD"}) {
    FileHandle h;
    ASSERT_TRUE(d.create(name, h));
    std::vector<std::uint8_t> bytes(size, 0xAB);
    std::size_t n = 0;
    ASSERT_TRUE(d.write(h, bytes.data(), bytes.size(), n));
    ASSERT_TRUE(d.close(h));
  }
  const std::uint8_t* cut = nullptr;
  const std::uint8_t* kept = nullptr;
  FileHandle hc, hk;
  ASSERT_TRUE(d.open("CUT.CFD", OpenMode::Read, hc));
  ASSERT_TRUE(d.open("KEPT.CFD", OpenMode::Read, hk));
  ASSERT_TRUE(d.map_private(hc, 0, size, cut));
  ASSERT_TRUE(d.map_private(hk, 0, size, kept));
  ASSERT_EQ(::truncate((dir.path() + "/CUT.CFD").c_str(), 64 * 1024 + 100), 0);
  EXPECT_EQ(cut[1000], 0xAB);
  EXPECT_TRUE(d.map_intact(cut, size));
  EXPECT_EQ(cut[200 * 1024], 0);  // past the new end
  EXPECT_EQ(cut[size - 1], 0);
  EXPECT_EQ(cut[1000], 0xAB);
  EXPECT_FALSE(d.map_intact(cut, size));
  EXPECT_EQ(kept[size - 1], 0xAB);
  EXPECT_TRUE(d.map_intact(kept, size));
  d.unmap_private(cut, size);
  d.unmap_private(kept, size);
  ASSERT_TRUE(d.close(hc));
  ASSERT_TRUE(d.close(hk));

  EXPECT_DEATH(
      {
        const std::string path = dir.path() + "/KEPT.CFD";
        int fd = ::open(path.c_str(), O_RDONLY);
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (::truncate(path.c_str(), 100) != 0) std::_Exit(0);
        volatile std::uint8_t v = static_cast<const std::uint8_t*>(p)[size - 1];
        (void)v;
        std::_Exit(0);
      },
      "");
}

TEST(FaultInjectingDisk, CriticalErrorsGoToTheHandlerWhichMayRetry) {
  test::TempDir dir;
  PosixDisk real(dir.path(), dir.path());
  FaultInjectingDisk d(real);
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
  EXPECT_TRUE(d.close(h));
}

// A close that failed once has let its handle go: a retry the handler asks for must not turn it
// into success, or a write the disk lost would be put in place as a whole file.
TEST(FaultInjectingDisk, AFailedCloseStaysFailedThroughTheHandlersRetries) {
  test::TempDir dir;
  PosixDisk real(dir.path(), dir.path());
  FaultInjectingDisk d(real);
  int injected = 0;
  d.faults().inject = [&](DiskOp op, const std::string&) { return op == DiskOp::Close && injected++ == 0 ? EIO : 0; };
  int asked = 0;
  d.set_critical_error_handler([&](std::uint8_t code) {
    EXPECT_EQ(code, 12);
    return ++asked < 3 ? CriticalAnswer::Retry : CriticalAnswer::Fail;
  });
  FileHandle h;
  ASSERT_TRUE(d.create("X", h));
  DosStatus st = d.close(h);
  EXPECT_TRUE(st.failed);
  EXPECT_EQ(st.code, doserr::kFailOnCritical);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(injected, 1);  // the handle went at the first close; no second close reached the disk
}

TEST(FaultInjectingDisk, WriteBudgetGivesAShortWrite) {
  test::TempDir dir;
  PosixDisk real(dir.path(), dir.path());
  FaultInjectingDisk d(real);
  d.faults().write_budget = 4;
  FileHandle h;
  ASSERT_TRUE(d.create("X", h));
  std::size_t n;
  EXPECT_TRUE(d.write(h, "abcdef", 6, n));
  EXPECT_EQ(n, 4u);
  EXPECT_TRUE(d.close(h));
  EXPECT_EQ(test::read_file(dir.file("X")).size(), 4u);
}

TEST_P(DiskContract, ReplaceIsAtomicOverAnExistingFile) {
  test::TempDir dir;
  Disk& d = disk(dir.path(), dir.path());
  test::write_file(dir.file("ZIP0000.CFD"), "old");
  FileHandle h = -1;
  ASSERT_TRUE(d.create("TEMPFILE.CFD", h));
  std::size_t n = 0;
  ASSERT_TRUE(d.write(h, "new", 3, n));
  ASSERT_TRUE(d.close(h));
  EXPECT_TRUE(d.rename("TEMPFILE.CFD", "ZIP0000.CFD").failed);  // DOS rename refuses
  ASSERT_TRUE(d.replace("TEMPFILE.CFD", "ZIP0000.CFD"));
  auto bytes = test::read_file(dir.file("ZIP0000.CFD"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  EXPECT_FALSE(test::file_exists(dir.file("TEMPFILE.CFD")));
}

// A safe replace as the file writers do it: the new version beside the target, flushed, given
// the target's bits, closed, renamed over it and the directory flushed. The first failure ends
// it (an open handle is still closed).
DosStatus replace_safely(Disk& d) {
  FileHandle h = -1;
  std::size_t n = 0;
  DosStatus st = d.create("LIST.$$$", h);
  if (!st) return st;
  if (!(st = d.write(h, "new", 3, n)) || !(st = d.flush(h)) || !(st = d.set_mode(h, 0600))) {
    (void)d.close(h);  // the failure above is the one to report
    return st;
  }
  if (!(st = d.close(h)) || !(st = d.replace("LIST.$$$", "LIST.CFD"))) return st;
  return d.sync_directory("LIST.CFD");
}

// Each step failed in turn: the wrapper gives the DOS result of its errno and records every step
// in order, the failed one marked; the target keeps its old bytes unless the rename was done.
TEST(FaultInjectingDisk, FailsAnyStepWithAnErrnoAndRecordsTheOrder) {
  using enum DiskOp;
  struct Case {
    DiskOp op;
    int error;
    std::uint16_t code;
    std::vector<DiskOp> recorded;
  } cases[] = {
      {Create, EACCES, doserr::kAccessDenied, {Create}},
      {Write, EIO, doserr::kFailOnCritical, {Create, Write, Close}},
      {Flush, EIO, doserr::kFailOnCritical, {Create, Write, Flush, Close}},
      {SetMode, EPERM, doserr::kAccessDenied, {Create, Write, Flush, SetMode, Close}},
      {Close, ENOSPC, doserr::kDiskFull, {Create, Write, Flush, SetMode, Close}},
      {Rename, EXDEV, doserr::kGeneralFailure, {Create, Write, Flush, SetMode, Close, Rename}},
      {SyncDirectory, EIO, doserr::kFailOnCritical, {Create, Write, Flush, SetMode, Close, Rename, SyncDirectory}},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    test::write_file(dir.file("LIST.CFD"), "old");
    PosixDisk real(dir.path(), dir.path());
    FaultInjectingDisk d(real);
    d.set_critical_error_handler([](std::uint8_t) { return CriticalAnswer::Fail; });
    d.faults().record = true;
    d.faults().fail(c.op, 1, c.error);
    DosStatus st = replace_safely(d);
    EXPECT_TRUE(st.failed) << static_cast<int>(c.op);
    EXPECT_EQ(st.code, c.code) << static_cast<int>(c.op);
    std::vector<DiskOp> seen;
    for (const auto& e : d.faults().recorded) {
      seen.push_back(e.op);
      EXPECT_EQ(e.injected, e.op == c.op ? c.error : 0) << static_cast<int>(c.op);
    }
    EXPECT_EQ(seen, c.recorded) << static_cast<int>(c.op);
    auto bytes = test::read_file(dir.file("LIST.CFD"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.op == SyncDirectory ? "new" : "old") << static_cast<int>(c.op);
  }
}

// The n-th operation of a kind, on a given name or any.
TEST(FaultInjectingDisk, PlannedFailureHitsTheNthOperationOnly) {
  test::TempDir dir;
  PosixDisk real(dir.path(), dir.path());
  FaultInjectingDisk d(real);
  d.faults().fail(DiskOp::Write, 3, ENOSPC);
  d.faults().fail(DiskOp::Create, 1, EACCES, "B.TXT");
  FileHandle a, b;
  ASSERT_TRUE(d.create("A.TXT", a));
  EXPECT_TRUE(d.create("B.TXT", b).failed);
  std::size_t n;
  EXPECT_TRUE(d.write(a, "1", 1, n));
  EXPECT_TRUE(d.write(a, "2", 1, n));
  EXPECT_TRUE(d.write(a, "3", 1, n).failed);
  EXPECT_TRUE(d.write(a, "4", 1, n));
  ASSERT_TRUE(d.close(a));
  auto bytes = test::read_file(dir.file("A.TXT"));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "124");
}

// What a writer needs to replace a file as the user has it: its permission bits, whether it may
// be written, and where a link leads, so that the new version goes beside the real file.
TEST_P(DiskContract, FileInfoFollowsLinksAndTellsModeAndWritability) {
  test::TempDir dir;
  test::TempDir elsewhere;
  test::write_file(elsewhere.file("REAL.CFD"), "cards");
  ::chmod(elsewhere.file("REAL.CFD").c_str(), 0640);
  ASSERT_EQ(::symlink(elsewhere.file("REAL.CFD").c_str(), dir.file("LINKED.CFD").c_str()), 0);
  test::write_file(dir.file("LOCKED.CFD"), "x");
  ::chmod(dir.file("LOCKED.CFD").c_str(), 0444);
  Disk& d = disk(dir.path(), dir.path());

  FileInfo linked;
  ASSERT_TRUE(d.file_info("linked.cfd", linked));
  EXPECT_TRUE(linked.exists && linked.regular && linked.link);
  EXPECT_EQ(linked.mode, 0640u);
  EXPECT_EQ(linked.size, 5u);
  char* real_dir = ::realpath(elsewhere.path().c_str(), nullptr);
  EXPECT_EQ(linked.real_path, std::string(real_dir) + "/REAL.CFD");
  std::free(real_dir);

  FileInfo locked;
  ASSERT_TRUE(d.file_info("LOCKED.CFD", locked));
  EXPECT_FALSE(locked.link);
  EXPECT_EQ(locked.mode, 0444u);
  if (::geteuid() != 0) {
    EXPECT_FALSE(locked.writable);  // root may write anything
  }

  FileInfo missing;
  ASSERT_TRUE(d.file_info("NEW.CFD", missing));
  EXPECT_FALSE(missing.exists);
  EXPECT_NE(missing.real_path.find("/NEW.CFD"), std::string::npos);

  // A new version takes the old one's bits.
  FileHandle h;
  ASSERT_TRUE(d.create("COPY.CFD", h));
  ASSERT_TRUE(d.set_mode(h, linked.mode));
  ASSERT_TRUE(d.close(h));
  FileInfo copy;
  ASSERT_TRUE(d.file_info("COPY.CFD", copy));
  EXPECT_EQ(copy.mode, 0640u);
  EXPECT_TRUE(d.sync_directory("COPY.CFD"));
}

// Whatever another user may have put at a name the program creates, create follows nothing and
// empties nothing but this user's own file: the file outside the directory keeps its bytes.
TEST_P(DiskContract, CreateNeverWritesThroughWhatIsPlantedAtTheName) {
  test::TempDir dir, outside;
  const std::string victim = outside.file("victim");
  struct Planted {
    const char* what;
    std::function<void(const std::string& at)> plant;
  };
  const std::vector<Planted> planted = {
      {"a symbolic link to a file", [&](const std::string& at) { ASSERT_EQ(::symlink(victim.c_str(), at.c_str()), 0); }},
      {"a dangling symbolic link",
       [&](const std::string& at) { ASSERT_EQ(::symlink(outside.file("new").c_str(), at.c_str()), 0); }},
      {"a second name of the file", [&](const std::string& at) { ASSERT_EQ(::link(victim.c_str(), at.c_str()), 0); }},
      {"a FIFO", [&](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }},
  };
  for (const auto& p : planted) {
    test::write_file(victim, "keep me");
    std::filesystem::remove(dir.file("TEMPFILE.CFD"));
    p.plant(dir.file("TEMPFILE.CFD"));
    Disk& d = disk(dir.path(), dir.path());
    FileHandle h = -1;
    EXPECT_EQ(d.create("TEMPFILE.CFD", h).code, doserr::kAccessDenied) << p.what;
    auto bytes = test::read_file(victim);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "keep me") << p.what;
    EXPECT_FALSE(std::filesystem::exists(outside.file("new"))) << p.what;
  }
}

// Only a file the disk made goes into place or gets bits: never a link, nor a file put there.
TEST_P(DiskContract, OnlyAFileItMadeIsReplacedOrGivenBits) {
  test::TempDir dir, outside;
  test::write_file(outside.file("victim"), "x");
  ::chmod(outside.file("victim").c_str(), 0600);
  ASSERT_EQ(::symlink(outside.file("victim").c_str(), dir.file("LINK.$$$").c_str()), 0);
  test::write_file(dir.file("PUT.$$$"), "put there");
  Disk& d = disk(dir.path(), dir.path());
  EXPECT_EQ(d.replace("LINK.$$$", "ZIP0000.CFD").code, doserr::kAccessDenied);
  EXPECT_EQ(d.replace("PUT.$$$", "ZIP0000.CFD").code, doserr::kAccessDenied);
  FileHandle h = -1;
  ASSERT_TRUE(d.open("LINK.$$$", OpenMode::Read, h));
  EXPECT_EQ(d.set_mode(h, 0666).code, doserr::kAccessDenied);
  ASSERT_TRUE(d.close(h));
  struct stat st;
  ASSERT_EQ(::stat(outside.file("victim").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("ZIP0000.CFD")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("LINK.$$$")));
}

// A run file has no name: nothing of it is in the directory, written or read back.
TEST_P(DiskContract, AScratchFileLeavesNoNameBehind) {
  test::TempDir dir;
  Disk& d = disk(dir.path(), dir.path());
  FileHandle h = -1;
  ASSERT_TRUE(d.create_scratch("SORT0000.$$$", h));
  std::size_t n = 0;
  ASSERT_TRUE(d.write(h, "run", 3, n));
  std::uint64_t pos = 0;
  ASSERT_TRUE(d.seek(h, 0, SeekFrom::Start, pos));
  char buf[4] = {};
  ASSERT_TRUE(d.read(h, buf, 3, n));
  EXPECT_EQ(std::string(buf, n), "run");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  ASSERT_TRUE(d.close(h));
}

}  // namespace
}  // namespace qs

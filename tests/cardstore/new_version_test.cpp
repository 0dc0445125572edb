// The one replace routine every writer uses: a new version in place of the old one, through a
// link into the linked file's own directory, with the old file's permission bits; a target that
// may not be written, or a step that fails, leaves the target as it was and no scratch file.
#include "cardstore/new_version.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs::cardstore {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The two contents differ in length, 3 bytes against 11, so a tail left over from the old file or
// a version cut short shows up in a byte comparison.
const Bytes kOld = {'o', 'l', 'd'};
const Bytes kNew = {'n', 'e', 'w', ' ', 'v', 'e', 'r', 's', 'i', 'o', 'n'};

// A file that can't be opened reads as empty. Neither kOld nor kNew is empty, so a missing target
// still fails the comparisons made with them.
Bytes read_all(const std::string& path) {
  Bytes b;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    // An int and not a byte, so that EOF stays distinct from a 0xFF byte in the file.
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
  }
  return b;
}

void write_all(const std::string& path, const Bytes& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// stat follows links, so for a linked name this is the mode of the real file. The mask drops the
// file type bits, and 0 stands for a failed stat.
std::uint32_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::vector<std::string> scratch_files(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() == ".$$$") found.push_back(e.path().filename().string());
  }
  return found;
}

TEST(NewVersion, TakesThePlaceOfTheTargetKeepingItsModeAndItsLink) {
  struct Case {
    const char* what;
    std::uint32_t mode;
    bool linked;  // LIST.TXT is a link to a file in another directory
  } cases[] = {{"a private file", 0600, false}, {"a shared file", 0644, false}, {"group-writable", 0660, false},
               {"through a link", 0640, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir data, elsewhere;
    // The path where the bytes live; LIST.TXT in the data directory is either this file or a link
    // to it.
    const std::string real = c.linked ? elsewhere.file("REAL.TXT") : data.file("LIST.TXT");
    write_all(real, kOld);
    ::chmod(real.c_str(), c.mode);
    if (c.linked) {
      ASSERT_EQ(::symlink(real.c_str(), data.file("LIST.TXT").c_str()), 0);
    }
    HeadlessMachine m(data.path());
    m.disk().faults().record = true;

    ASSERT_TRUE(write_new_version(m.disk(), "LIST.TXT", "LIST.$$$", kNew));
    EXPECT_EQ(read_all(real), kNew);
    // Creating the new file with the right mode would not be enough: under a umask of 022, 0660
    // comes out as 0640.
    EXPECT_EQ(mode_of(real), c.mode);
    // is_symlink looks at the link and not through it, so a rename over the link itself would turn
    // this false in the linked case.
    EXPECT_EQ(std::filesystem::is_symlink(data.file("LIST.TXT")), c.linked);
    EXPECT_TRUE(scratch_files(data.path()).empty());
    EXPECT_TRUE(scratch_files(elsewhere.path()).empty());
    // Written beside the real file, so that the rename stays in its directory.
    bool created_beside = false;
    for (const auto& e : m.disk().faults().recorded) {
      // The plain case records the name as it was passed in, the linked case the full path in the
      // other directory. A later Create overwrites the result of an earlier one, so the last one
      // decides.
      if (e.op == DiskOp::Create) created_beside = e.name == (c.linked ? elsewhere.file("LIST.$$$") : "LIST.$$$");
    }
    EXPECT_TRUE(created_beside);
    // The new version was flushed before it took the target's place.
    std::vector<DiskOp> order;
    for (const auto& e : m.disk().faults().recorded) {
      if (e.op == DiskOp::Flush || e.op == DiskOp::Rename) order.push_back(e.op);
    }
    EXPECT_EQ(order, (std::vector<DiskOp>{DiskOp::Flush, DiskOp::Rename}));
  }
}

TEST(NewVersion, AMissingTargetIsMadeAndNothingElse) {
  test::TempDir data;
  HeadlessMachine m(data.path());
  ASSERT_TRUE(write_new_version(m.disk(), "NEW.TXT", "NEW.$$$", kNew));
  EXPECT_EQ(read_all(data.file("NEW.TXT")), kNew);
  EXPECT_TRUE(scratch_files(data.path()).empty());
}

TEST(NewVersion, ATargetThatMayNotBeWrittenOrAFailedStepLeavesItAsItWas) {
  struct Case {
    const char* what;
    std::function<void(FaultInjectingDisk&)> fault;
    std::uint16_t code;
    int write_protect_messages;  // the disk-error handler's write-protect calls
  } cases[] = {
      {"no write permission", [](FaultInjectingDisk& d) { d.faults().fail(DiskOp::Open, 1, EACCES, "LIST.TXT"); },
       doserr::kAccessDenied, 0},
      {"a read-only disk", [](FaultInjectingDisk& d) { d.faults().fail(DiskOp::Open, 1, EROFS, "LIST.TXT"); },
       doserr::kFailOnCritical, 1},
      {"a directory that may not be written", [](FaultInjectingDisk& d) { d.faults().fail(DiskOp::Create, 1, EACCES); },
       doserr::kAccessDenied, 0},
      {"a full disk", [](FaultInjectingDisk& d) { d.faults().write_budget = 4; }, doserr::kShortWrite, 0},
      {"the flush fails", [](FaultInjectingDisk& d) { d.faults().fail(DiskOp::Flush, 1, EIO); }, doserr::kFailOnCritical, 0},
      {"the rename fails", [](FaultInjectingDisk& d) { d.faults().fail(DiskOp::Rename, 1, EXDEV); },
       doserr::kGeneralFailure, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir data;
    write_all(data.file("LIST.TXT"), kOld);
    ::chmod(data.file("LIST.TXT").c_str(), 0600);
    HeadlessMachine m(data.path());
    int write_protected = 0;
    m.disk().set_critical_error_handler([&](std::uint8_t code) {
      // Code 0 is the write-protect error. Other critical errors are answered Fail too but not
      // counted, so a failed flush can end in kFailOnCritical with a count of 0.
      if (code == 0) ++write_protected;
      return CriticalAnswer::Fail;
    });
    // Set only now, and the target was written through stdio, so the fault meets nothing but the
    // replace routine. The full-disk budget of 4 bytes ends inside the 11 bytes of kNew.
    c.fault(m.disk());
    DosStatus st = write_new_version(m.disk(), "LIST.TXT", "LIST.$$$", kNew);
    EXPECT_TRUE(st.failed);
    EXPECT_EQ(st.code, c.code);
    EXPECT_EQ(write_protected, c.write_protect_messages);
    EXPECT_EQ(read_all(data.file("LIST.TXT")), kOld);
    EXPECT_EQ(mode_of(data.file("LIST.TXT")), 0600u);
    EXPECT_TRUE(scratch_files(data.path()).empty());
  }
}

TEST(NewVersion, AWriteProtectedDiskIsTriedAgainAfterTheKey) {
  test::TempDir data;
  write_all(data.file("LIST.TXT"), kOld);
  HeadlessMachine m(data.path());
  int asked = 0;
  // Only the first question gets Retry. A second would get Fail, so a retry that goes wrong ends
  // the test instead of looping.
  m.disk().set_critical_error_handler([&](std::uint8_t) { return ++asked == 1 ? CriticalAnswer::Retry : CriticalAnswer::Fail; });
  m.disk().faults().fail(DiskOp::Open, 1, EROFS, "LIST.TXT");
  ASSERT_TRUE(write_new_version(m.disk(), "LIST.TXT", "LIST.$$$", kNew));
  // A count of 0 would mean that the fault was never met and the success proved nothing.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(read_all(data.file("LIST.TXT")), kNew);
}

TEST(NewVersion, SomethingThatIsNoFileIsNeverReplaced) {
  test::TempDir data;
  std::filesystem::create_directory(data.file("LIST.TXT"));
  HeadlessMachine m(data.path());
  DosStatus st = write_new_version(m.disk(), "LIST.TXT", "LIST.$$$", kNew);
  EXPECT_EQ(st.code, doserr::kAccessDenied);
  EXPECT_TRUE(std::filesystem::is_directory(data.file("LIST.TXT")));
}

// An extension is swapped, a name without one gets it added, and a drive or directory in front is
// dropped: A:LIST.TXT gives LIST.$$$.
TEST(NewVersion, TheScratchLeafIsTheNameWithTheExtensionOfScratchFiles) {
  const std::pair<const char*, const char*> cases[] = {
      {"RENEWAL.LTR", "RENEWAL.$$$"}, {"TEXTFILE", "TEXTFILE.$$$"}, {"A:LIST.TXT", "LIST.$$$"}, {"/x/y/OUT.TXT", "OUT.$$$"}};
  for (auto [name, leaf] : cases) EXPECT_EQ(scratch_leaf_for(name), leaf) << name;
}


// A link planted at the scratch name is passed over, not followed or removed: the new version
// goes in place under another name and the file the link names keeps its bytes and bits.
TEST(NewVersion, AScratchNameThatIsTakenIsPassedOver) {
  qs::test::TempDir dir, outside;
  const std::string victim = outside.file("victim");
  write_all(victim, kOld);
  ::chmod(victim.c_str(), 0600);
  ASSERT_EQ(::symlink(victim.c_str(), dir.file("LIST.$$$").c_str()), 0);
  write_all(dir.file("LIST.CFD"), kOld);
  HeadlessMachine m(dir.path());
  ASSERT_TRUE(write_new_version(m.disk(), "LIST.CFD", "LIST.$$$", kNew));
  EXPECT_EQ(read_all(dir.file("LIST.CFD")), kNew);
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("LIST.CFD")));
  EXPECT_EQ(read_all(victim), kOld);
  struct stat st;
  ASSERT_EQ(::stat(victim.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("LIST.$$$"))) << "not removed either";
}


// A link is followed only where it is this user's own or the directory owner's (the rule of
// protected_symlinks): a colleague's link is refused and what it names keeps its bytes.
TEST(NewVersion, AColleaguesLinkIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs the superuser to make";
  qs::test::TempDir dir, outside;
  write_all(outside.file("victim"), kOld);
  ASSERT_EQ(::symlink(outside.file("victim").c_str(), dir.file("LIST.CFD").c_str()), 0);
  ASSERT_EQ(::lchown(dir.file("LIST.CFD").c_str(), 65534, 65534), 0);
  HeadlessMachine m(dir.path());
  EXPECT_EQ(write_new_version(m.disk(), "LIST.CFD", "LIST.$$$", kNew).code, doserr::kAccessDenied);
  EXPECT_EQ(read_all(outside.file("victim")), kOld);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("LIST.CFD")));
  // The directory's owner's link is followed: the owner set the directory up.
  ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
  ASSERT_TRUE(write_new_version(m.disk(), "LIST.CFD", "LIST.$$$", kNew));
  EXPECT_EQ(read_all(outside.file("victim")), kNew);
}

}  // namespace
}  // namespace qs::cardstore

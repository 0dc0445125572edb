#include <cerrno>
#include <filesystem>

#include "typewriter/document_file.h"
#include "typewriter_fixture.h"
#include "ui/disk_error_handler.h"

namespace qs::typewriter {
namespace {

using test_support::P;
using test_support::TypewriterTest;

using Bytes = std::vector<std::uint8_t>;

struct SaveTest : TypewriterTest {
  void SetUp() override {
    TypewriterTest::SetUp();
    ui::install_disk_error_handler(tw->d);  // as the program does at start
    doc({"Dear member," + P});
  }
  Bytes file(const std::string& name) { return qs::test::read_file(dir.file(name)); }
  std::vector<std::string> files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    return names;
  }
  // Fails the first `times` creates with `err`.
  void fail_creates(int err, int times = 1000) {
    m.disk().faults().inject = [err, times](DiskOp op, const std::string&) mutable {
      if (op != DiskOp::Create || times <= 0) return 0;
      --times;
      return err;
    };
  }
};

// Each reason has its own message, and nothing is created: no file, no scratch file.
TEST_F(SaveTest, AFailedSaveSaysWhyAndCreatesNothing) {
  struct Case {
    const char* what;
    std::string name;
    int create_errno;
    std::string message;
  } cases[] = {
      {"a directory that does not exist", "nonexist/dir/x.txt", 0, "The specified file cannot be found."},
      {"the name of a directory", "..", 0, "FILE NAME INVALID"},
      {"a directory that may not be written", "x.txt", EACCES, "ACCESS DENIED-FILE OR DIRECTORY IS READ-ONLY"},
      {"a read-only disk", "x.txt", EROFS, "DISK WRITE PROTECTED-REMOVE TAB-PRESS A KEY"},
  };
  m.set_idle_limit_seconds(2);  // each message waits for a key: look at it then
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fail_creates(c.create_errno);
    m.clear_tones();
    run("{F9}{F1}" + c.name + "{ENTER}");
    EXPECT_EQ(m.text_at(1, 12, static_cast<int>(c.message.size())), c.message);
    if (c.create_errno == EACCES) {
      EXPECT_EQ(m.text_at(2, 12, 23), "FILE NOT CHANGED: x.txt");
    }
    EXPECT_EQ(files(), std::vector<std::string>{});
    EXPECT_TRUE(tw->known_files.empty());
  }
}

// After the message: a missing directory, a directory's name or a place that may not be
// written asks for the name again (ESC gives up); a read-only disk is tried again after a key.
TEST_F(SaveTest, AfterTheMessageTheNameIsAskedAgainOrTheSaveTriedAgain) {
  struct Case {
    const char* what;
    int create_errno;
    std::string keys;
    std::string saved;  // the file that must exist afterwards, or none
  } cases[] = {
      {"missing directory, another name", 0, "nonexist/x{ENTER}xGOOD{ENTER}", "GOOD"},
      {"missing directory, ESC", 0, "nonexist/x{ENTER}{ESC}", ""},
      {"a directory's name, another name", 0, "..{ENTER}xGOOD{ENTER}", "GOOD"},
      {"may not be written, the same name once it may", EACCES, "LETTER{ENTER}x{ENTER}", "LETTER"},
      {"may not be written, another name", EACCES, "LETTER{ENTER}xGOOD{ENTER}", "GOOD"},
      {"may not be written, ESC", EACCES, "LETTER{ENTER}{ESC}", ""},
      {"read-only disk, a key once it may be written", EROFS, "LETTER{ENTER}x", "LETTER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : files()) std::filesystem::remove(dir.file(f));
    fail_creates(c.create_errno, 1);
    run("{F9}{F1}" + c.keys);
    EXPECT_EQ(files(), c.saved.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.saved});
    if (!c.saved.empty()) {
      EXPECT_EQ(file(c.saved), build_document_image(tw->lines, tw->set));
    }
    EXPECT_EQ(m.text_at(24, 0, 8), "MARGINS:");  // the editor is back
  }
}

// Another window saved the same file since this one read it: SAVE asks before replacing it.
TEST_F(SaveTest, SaveOverAFileChangedOnDiskAsksFirst) {
  qs::test::write_file(dir.file("RENEWAL.LTR"), "Dear member,\r\n\x1A");
  run("{F9}{F2}RENEWAL.LTR{ENTER}");
  const std::string theirs = "Dear friend,\r\n\x1A";
  qs::test::write_file(dir.file("RENEWAL.LTR"), theirs);

  run("{F9}{F1}{ENTER}Y");
  EXPECT_EQ(m.text_at(1, 20, 40), "FILE CHANGED ON DISK SINCE IT WAS LOADED");
  EXPECT_EQ(m.text_at(2, 20, 25), "REPLACE IT ALL THE SAME? ");
  run("{F9}{F1}{ENTER}YN");
  EXPECT_EQ(file("RENEWAL.LTR"), Bytes(theirs.begin(), theirs.end()));

  run("{F9}{F1}{ENTER}YY");
  EXPECT_EQ(file("RENEWAL.LTR"), build_document_image(tw->lines, tw->set));
  // Its own save is what the run knows now: saving again asks only whether to replace.
  run("x{F9}{F1}{ENTER}Y");
  EXPECT_EQ(file("RENEWAL.LTR"), build_document_image(tw->lines, tw->set));
  EXPECT_EQ(line(1), "xear member," + P);

  qs::test::write_file(dir.file("RENEWAL.LTR"), theirs);
  run("{F9}{F1}{ENTER}Y");
  EXPECT_EQ(m.text_at(1, 20, 39), "FILE CHANGED ON DISK SINCE IT WAS SAVED");
}

}  // namespace
}  // namespace qs::typewriter

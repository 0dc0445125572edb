/*
 * A single byte, code_, drives everything here: each child program is started with it and leaves
 * its exit code in it, and request_of turns that into the next step. A child that could not be run
 * leaves a request code in the same byte, so failures pass through the same switch as ordinary
 * requests. The title screen runs once, before the loop; after that the loop goes round until a
 * case returns 0 or 1 as the result of the suite.
 */
#include "launcher/launcher.h"

#include <array>

#include "vocabulary/chain_code.h"
#include "ui/screen_unit.h"

namespace qs::launcher {
namespace {

constexpr const char* kStartDirectoryLine1 = "QUILLSET must be started up from the active drive and directory.";
constexpr const char* kStartDirectoryLine2 = "After QUILLSET loads, you may change the active drive or directory.";
constexpr const char* kNoMemoryMessage = "NOT ENOUGH MEMORY TO OPERATE QUILLSET";
constexpr const char* kFaultMessage = "MEMORY OR DISK FAULT-CANNOT OPERATE QUILLSET";
constexpr const char* kMissingProgramMessage = "CANNOT FIND REQUESTED PROGRAM-REPLACE SYSTEM DISK-TRY AGAIN.";

constexpr std::uint8_t kNoticeAttr = 0x0E;
constexpr std::uint8_t kHighlightAttr = 0x60;
// Timed key wait counts (nine ticks, about half a second, each).
constexpr unsigned kStartDirectoryWait = 12;
constexpr unsigned kMissingProgramWait = 14;
// The title screen's codes up to this one lead to the main panel with code 0.
constexpr std::uint8_t kLastTitleCodeForPanel = 6;

// Indexed by the value of SuiteProgram, so the order must match the enum; a name out of place
// would start the wrong program.
constexpr std::array<const char*, 5> kProgramFiles = {"qsetcard", "qsettype", "qsetlist", "qsettitl",
                                                      "qsetmenu"};

class Launcher {
 public:
  explicit Launcher(Machine& m) : m_(m), s_(m) {
    std::string dir = m.program_directory();
    for (std::size_t i = 0; i < table_.size(); ++i) table_[i] = program_path(dir, static_cast<SuiteProgram>(i));
  }

  int run() {
    s_.video_setup();
    s_.cursor_shape(true);
    // The card editor's file stands for all five: if it is not in the program directory, no child
    // is started and the run ends with 0 after the notice.
    if (!m_.program_file_exists(path(SuiteProgram::CardEditor))) {
      s_.clear_screen();
      s_.write_at(0, 0, kStartDirectoryLine1, kNoticeAttr);
      s_.write_at(1, 0, kStartDirectoryLine2, kNoticeAttr);
      s_.timed_key_wait(kStartDirectoryWait);
      return 0;
    }
    run_child(SuiteProgram::Title);
    // Done before the first dispatch, so a title code of 0 to 6 is not read as a request; a higher
    // one goes into the loop as it is.
    if (code_ <= kLastTitleCodeForPanel) code_ = request::kMainPanel;
    for (;;) {
      std::uint8_t n = request_of(code_);
      // A request beyond the last known one is turned into a fault, and the next pass through the
      // switch ends the run with its message.
      if (n > request::kProgramMissing) {
        code_ = request::kFault;
        continue;
      }
      switch (n) {
        case request::kMainPanel: run_child(SuiteProgram::MainPanel); break;
        // run_child passes the whole of code_, not n, so a program that serves several requests
        // can tell which one was made.
        case request::kAddNewData:
        case request::kReviewChange: run_child(SuiteProgram::CardEditor); break;
        case request::kSorting:
        case request::kPrinting:
        case request::kExtractImport: run_child(SuiteProgram::ListOperations); break;
        case request::kWordProcessor: run_child(SuiteProgram::Typewriter); break;
        case request::kEndSuite: return 0;
        case request::kNoMemory: return fatal(12, kNoMemoryMessage);
        case request::kFault: return fatal(0, kFaultMessage);
        case request::kProgramMissing:
          s_.clear_window(0, 12, 2, 74);
          s_.set_cursor(1, 12);
          s_.two_tone_alert();
          s_.write_string(kMissingProgramMessage, kHighlightAttr);
          s_.timed_key_wait(kMissingProgramWait);
          // The main panel itself missing would bring this message back for ever.
          if (panel_missing_) {
            m_.set_parting_message(std::string("quillset: ") + kMissingProgramMessage + " (" +
                                   path(SuiteProgram::MainPanel) + ")");
            return 1;
          }
          code_ = request::kMainPanel;
          break;
      }
    }
  }

 private:
  const std::string& path(SuiteProgram p) const { return table_[static_cast<std::size_t>(p)]; }

  void run_child(SuiteProgram p) {
    RunResult r = m_.run_program(path(p), code_);
    panel_missing_ = false;
    switch (r.outcome) {
      case RunResult::Outcome::Exited: code_ = r.exit_code; break;
      case RunResult::Outcome::NotFound:
        code_ = request::kProgramMissing;
        panel_missing_ = p == SuiteProgram::MainPanel;
        break;
      case RunResult::Outcome::StartFailed: code_ = request::kFault; break;
      case RunResult::Outcome::NoMemory: code_ = request::kNoMemory; break;
    }
  }

  int fatal(int col, const char* message) {
    s_.clear_screen();
    s_.set_cursor(0, col);
    s_.two_tone_alert();
    s_.write_string(message, kHighlightAttr);
    m_.present();
    // The screen goes with the launcher: the message stays behind on the terminal.
    m_.set_parting_message(std::string("quillset: ") + message);
    return 1;
  }

  Machine& m_;
  ui::ScreenUnit s_;
  std::array<std::string, 5> table_;
  std::uint8_t code_ = 0;
  bool panel_missing_ = false;
};

}  // namespace

std::string program_path(const std::string& program_directory, SuiteProgram p) {
  // An empty directory must be replaced before back() is called, which is undefined on an empty
  // string. With "" the card editor becomes ./qsetcard; with /apps or /apps/ it becomes
  // /apps/qsetcard.
  std::string dir = program_directory.empty() ? "." : program_directory;
  if (dir.back() != '/') dir += '/';
  return dir + kProgramFiles[static_cast<std::size_t>(p)];
}

int run_quillset(Machine& m) { return Launcher(m).run(); }

}  // namespace qs::launcher

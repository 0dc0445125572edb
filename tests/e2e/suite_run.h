// One run of the whole suite for a test: a data directory of its own, the quillset launcher of
// the build started there in a real terminal with today fixed, no bell, the system directory set
// and the printer a file of the test's directory; and the walks through the title screen and the
// main panel that every suite test begins with.
#pragma once

#include <map>
#include <string>

#include "e2e/terminal_session.h"
#include "support/temp_dir.h"

namespace qs::e2e {

// Panel cells as the arrow keys reach them from the centre cell.
inline constexpr const char* kToAddNewData = "Up";
inline constexpr const char* kToSorting = "Up Left";
inline constexpr const char* kToPrinting = "Left";
inline constexpr const char* kToWordProcessor = "Down Left";
inline constexpr const char* kToExtractImport = "Down";
inline constexpr const char* kToReview = "Right";

inline constexpr const char* kPanelPrompt = "Select function to be performed";

struct SuiteRun {
  explicit SuiteRun(const std::string& name) : term(name) {}

  qs::test::TempDir dir;
  TerminalSession term;
  std::string printer_file() const { return dir.file("printer.out"); }

  // quillset (of the build, or `launcher`) in the data directory; `extra` adds to or replaces
  // the usual settings, an empty value leaving that setting out.
  bool start(const std::map<std::string, std::string>& extra = {}, const std::string& launcher = "");
  // From the title screen to the panel.
  bool to_panel();
  // From the panel (centre cell current) into a function: the arrow keys, then ENTER.
  void choose(const char* arrows);
  // ESC on the panel and YES: the suite ends; true when it ended with status 0.
  bool leave();
  std::string printed() const;
};

}  // namespace qs::e2e

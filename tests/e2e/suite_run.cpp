/*
 * Drives a suite run by waiting for a screen's text before sending the key that answers it. The
 * calls go start, to_panel, choose for a function, and leave once the panel is back; printed reads
 * what the printer file holds at that moment.
 */
#include "e2e/suite_run.h"

#include <vector>

namespace qs::e2e {

bool SuiteRun::start(const std::map<std::string, std::string>& extra, const std::string& launcher) {
  std::map<std::string, std::string> env = {
      {"QUILLSET_TODAY", "1988-01-05"},
      {"QUILLSET_SOUND", "off"},
      {"QUILLSET_SYSDIR", std::string(QUILLSET_SOURCE_DIR) + "/data"},
      {"QUILLSET_PRINTER", printer_file()},
  };
  // An empty value erases the preset, so the program finds the variable unset rather than empty.
  for (const auto& [k, v] : extra) {
    if (v.empty()) env.erase(k);
    else env[k] = v;
  }
  return term.start(dir.path(), {launcher.empty() ? bin("quillset") : launcher}, env);
}

bool SuiteRun::to_panel() {
  if (!term.wait_for("Press a key to start QUILL-SET")) return false;
  term.keys("Enter");
  return term.wait_for(kPanelPrompt);
}

void SuiteRun::choose(const char* arrows) { term.keys(std::string(arrows) + " Enter"); }

bool SuiteRun::leave() {
  if (!term.wait_for(kPanelPrompt)) return false;
  term.keys("Escape");
  if (!term.wait_for("PLEASE CONFIRM-EXIT QUILLSET?")) return false;
  term.keys("y");
  return term.wait_exit() == 0;
}

std::string SuiteRun::printed() const {
  const auto bytes = qs::test::read_file(printer_file());
  return {bytes.begin(), bytes.end()};
}

}  // namespace qs::e2e

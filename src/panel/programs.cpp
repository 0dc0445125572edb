#include "panel/programs.h"

#include "panel/panel.h"
#include "vocabulary/chain_code.h"
#include "ui/dialogue.h"
#include "ui/disk_error_handler.h"

namespace qs::panel {

int run_qsetmenu(Machine& m, std::uint8_t chain_code) {
  ui::Dialogue d(m);
  d.screen().cursor_shape(true);
  ui::install_disk_error_handler(d);
  d.screen().clear_screen();
  try {
    run_main_panel(d, chain_code);
  } catch (const ChainExit& e) {
    return e.code;
  }
}

int run_qsettitl(Machine& m, std::uint8_t /*chain_code: the title reads none*/) {
  ui::Dialogue d(m);
  ui::ScreenUnit& s = d.screen();
  s.cursor_shape(true);
  s.clear_screen();
  d.box(0, 0, 24, 79, ui::attr::kNormal);
  s.write_at(4, 35, "QUILL-SET", ui::attr::kHighlight);
  s.write_at(23, 25, "Press a key to start QUILL-SET", ui::attr::kHighlight);
  s.timed_key_wait(240);  // about two minutes; any key, ESC included, ends it at once
  return launcher::request::kMainPanel;
}

}  // namespace qs::panel

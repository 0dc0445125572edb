/*
 * Edits a copy of the caller's name in a loop until the rule accepts it or ESC ends the input,
 * then tidies the screen. Clearing a window moves the cursor, so both exits save and restore it
 * around their clearing.
 */
#include "ui/file_name_prompt.h"

#include <algorithm>

#include "ui/directory_prompt.h"
#include "ui/field_editor.h"
#include "ui/file_messages.h"

namespace qs::ui {

bool file_name_prompt(Dialogue& d, std::string& name, int help, const FileNameRule& rule) {
  ScreenUnit& s = d.screen();
  int row = 0, col = 0;
  s.get_cursor(row, col);
  // Blanking stops at column 74: from column 50 it covers 25 cells, not 32.
  const int room = std::min(kFileNameWidth, 75 - col);
  auto blank_field = [&] {
    s.set_cursor(row, col);
    s.write_repeated(' ', room, attr::kNormal);
  };
  bool accepted = false;
  for (;;) {
    std::string typed = name;
    d.show_help(help);
    blank_field();
    s.write_at(row, col, typed, attr::kHighlight);
    if (edit_file_name(d, typed, row, col, kFileNameWidth, attr::kHighlight, field::kNoEndKeys) == InputEnd::Escaped) {
      break;
    }
    // The rule may alter `typed`, so `name` is set only once it accepts.
    if (!rule(typed)) {
      // ESC here merely ends the notice.
      file_name_invalid(d);
      continue;
    }
    name = typed;
    blank_field();
    s.write_at(row, col, name, attr::kNormal);
    accepted = true;
    break;
  }
  if (!accepted) {
    // ESC returns at once; only a directory listing of F9 is taken away again.
    if (d.directory_listing_shown) {
      s.save_cursor();
      s.clear_window(9, 12, 22, 74);
      d.clear_bottom_line();
      s.restore_cursor();
      d.directory_listing_shown = 0;
    }
    return false;
  }
  s.save_cursor();
  s.clear_window(9, 12, 22, 74);
  d.directory_listing_shown = 0;
  d.clear_help_lines();
  d.clear_bottom_line();
  d.clear_legend_column();
  s.restore_cursor();
  return accepted;
}

}  // namespace qs::ui

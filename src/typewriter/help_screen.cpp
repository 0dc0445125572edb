/*
 * Covers the screen with a fixed key summary and waits in a key loop of its own until F8 is
 * pressed. The document's text is not touched, so the editor screen can simply be drawn again from
 * tw. Keys come straight from tw.d here, not from the pending queue.
 */
#include "typewriter/help_screen.h"

#include <string>

#include "typewriter/editor_screen.h"

namespace qs::typewriter {
namespace {

// Writes the strings one below the other. Nothing is clipped, so the caller must choose texts that
// fit their box.
void column_of(ui::ScreenUnit& s, int row, int col, std::initializer_list<std::string_view> lines) {
  for (std::string_view l : lines) s.write_at(row++, col, l, 0x06);
}

}  // namespace

void help_screen(Typewriter& tw) {
  ui::ScreenUnit& s = tw.s;
  s.clear_window(0, 0, 24, 75);
  tw.d.box(0, 0, 15, 30, 0x06);
  tw.d.box(0, 32, 7, 46, 0x06);
  tw.d.box(0, 48, 14, 75, 0x06);
  tw.d.box(17, 6, 22, 68, 0x06);
  s.write_at(1, 9, "TEXT CONTROLS", 0x06);
  // Codes 27 and 26 are the left and right arrows in the PC character set. They are appended as
  // numbers because in ASCII they are control codes.
  std::string start_of_line = "CTL+";
  start_of_line += static_cast<char>(27);
  start_of_line += "    - START OF LINE";
  std::string end_of_line = "CTL+";
  end_of_line += static_cast<char>(26);
  end_of_line += "    - END OF LINE";
  column_of(s, 3, 1,
            {"F5       - JUSTIFY", "F6       - ERASE", "F7       - PAGE MARK", "CTL+F5   - CENTER",
             "CTL+F6   - MOVE", "ALT+F1   - SET PAGE LENGTH", start_of_line, end_of_line,
             "CTL+PGUP - START OF PARAGRAPH", "CTL+PGDN - END OF PARAGRAPH"});
  s.write_at(1, 33, "MISCELLANEOUS", 0x06);
  column_of(s, 3, 33, {"F8 - HELP", "F9 - SERVICES", "ALT+F9 - NEW", "ESC - EXIT"});
  s.write_at(1, 57, "MAIL-MERGE", 0x06);
  column_of(s, 3, 49,
            {"ALT+F2  - [Nameline]", "ALT+F3  - [City]", "ALT+F4  - [Company]", "ALT+F5  - [State]",
             "ALT+F6  - [Address]", "CTL+F7  - [Month DD, Year]", "ALT+F7  - [DD-MMM-YY]",
             "ALT+F8  - [Citystzip]", "F10     - [Title]", "CTL+F10 - [Firstname]", "ALT+F10 - [Lastname]"});
  s.write_at(18, 28, "TYPEWRITER SETTINGS", 0x06);
  s.write_at(20, 7, "F1     - SET LEFT", 0x06);
  s.write_at(21, 7, "CTL+F1 - SET RIGHT", 0x06);
  s.write_at(20, 27, "F2     - TAB SET", 0x06);
  s.write_at(21, 27, "CTL+F2 - TAB CLEAR", 0x06);
  s.write_at(24, 19, "PRESS ", 0x06);
  s.write_string("F8", 0x60);
  s.write_string(" TO RETURN TO TYPEWRITER SCREEN", 0x06);
  for (;;) {
    Key k = tw.d.read_key();
    if (k.is_extended(scan::kF8)) break;
    // The key reader has already switched insert mode when Ins arrives, so switching it again
    // restores the mode the document had. The alert sounds for Ins as well.
    if (k.is_extended(scan::kIns)) tw.set_insert_mode(!tw.insert_mode());  // not a key of this screen
    s.two_tone_alert();
  }
  draw_editor_screen(tw);
}

}  // namespace qs::typewriter

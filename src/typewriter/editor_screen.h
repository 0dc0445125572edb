// The typewriter's screen: the double-line box around the text with the ruler as its top edge
// (tab stops marked), the numbers of the window's first and last lines at its left corners, the
// status line with the margins and page size, and the 19-line text window. A marked range is
// shown in the highlight attribute. Moving the cursor one line out of the window scrolls it by
// one line; longer jumps draw it again.
#pragma once

#include <optional>

#include "typewriter/typewriter.h"

namespace qs::typewriter {

// A marked stretch of text, start before end, both ends included.
struct TextRange {
  int start_line, start_col, end_line, end_col;
  bool contains(int line, int col) const {
    if (line < start_line || line > end_line) return false;
    if (line == start_line && col < start_col) return false;
    if (line == end_line && col > end_col) return false;
    return true;
  }
};

void draw_editor_screen(Typewriter& tw, const std::optional<TextRange>& marked = std::nullopt);
void draw_ruler(Typewriter& tw);
// The ruler character a line column shows when it is not a tab stop.
std::uint8_t ruler_char(const Typewriter& tw, int column);
void draw_line_numbers(Typewriter& tw);
void draw_status_line(Typewriter& tw);
void draw_window(Typewriter& tw, const std::optional<TextRange>& marked = std::nullopt);
// Draws window row r (0 to 18), the document line top line + r.
void draw_row(Typewriter& tw, int r, const std::optional<TextRange>& marked = std::nullopt);
void draw_current_row(Typewriter& tw);
void place_cursor(Typewriter& tw);
// Brings the window to the current line: one line away scrolls, further draws it again.
void follow_cursor(Typewriter& tw, const std::optional<TextRange>& marked = std::nullopt);

void show_end_of_work_space(Typewriter& tw);
void remove_end_of_work_space(Typewriter& tw);

}  // namespace qs::typewriter

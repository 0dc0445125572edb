/*
 * Shows the document through one mapping: line n stands on screen row n - top + kFirstTextRow, and
 * text column c on screen column c + 2. The window, current-row and scrolling functions all get
 * their text through draw_row. follow_cursor moves tw.top() until the current line is inside the
 * window, and place_cursor then records its row. The end-of-work-space message has a flag in tw,
 * so that a full redraw can write it again.
 */
#include "typewriter/editor_screen.h"

#include <string>

namespace qs::typewriter {
namespace {

constexpr std::string_view kEndOfWorkSpace = "AT END OF WORK SPACE-SERVICES TO SAVE OR PRINT";
constexpr int kTextLeft = 3;
constexpr int kTextRight = 74;

// Gives exactly `width` characters for v of zero or more, where width is 2 or 3: 7 at width 2
// becomes "07", and 105 at width 2 becomes "05". Cutting the high digits first keeps the padding
// length from going below zero.
std::string number_text(int v, int width) {
  std::string s = std::to_string(v % (width == 2 ? 100 : 1000));
  return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

}  // namespace

std::uint8_t ruler_char(const Typewriter& tw, int column) {
  // The right edge is tested first, so a line width of 37 shows the edge and not the column mark.
  if (column == tw.width()) return 222;
  if (column == 13 || column == 25 || column == 37 || column == 49 || column == 61) return 216;
  return 207;
}

// The box's corner left of the ruler is drawn with the top line's number, which takes its
// place from line 100 on: drawing it here would overwrite that number's last digit.
void draw_ruler(Typewriter& tw) {
  ui::ScreenUnit& s = tw.s;
  s.set_cursor(3, 3);
  for (int c = 1; c <= kMaxLineWidth; ++c) {
    // Past the line width the plain top edge of the box goes on, so the box keeps its size at
    // every margin setting.
    if (c > tw.width()) s.write_char(205, 0x06);
    else if (tw.set.tab_stop(c)) s.write_char(223, 0x02);
    else s.write_char(ruler_char(tw, c), 0x06);
  }
  s.write_char(187, 0x06);
}

void draw_line_numbers(Typewriter& tw) {
  ui::ScreenUnit& s = tw.s;
  int top = tw.top();
  if (top < 100) {
    s.write_at(3, 0, number_text(top, 2), 0x06);
    s.write_char(201, 0x06);
  } else {
    s.write_at(3, 0, number_text(top, 3), 0x06);
  }
  // The last window line is top + 18, which reaches three digits at top 82 (82 + 18 = 100). From
  // there on the number takes the place of the lower corner.
  if (top < 82) {
    s.write_at(23, 0, number_text(top + 18, 2), 0x06);
    s.write_char(200, 0x06);
  } else {
    s.write_at(23, 0, number_text(top + 18, 3), 0x06);
  }
}

void draw_status_line(Typewriter& tw) {
  ui::ScreenUnit& s = tw.s;
  s.set_cursor(24, 0);
  s.write_repeated(' ', 76, 0x06);
  s.write_at(24, 0, "MARGINS:", 0x06);
  s.write_at(24, 12, "Left-" + number_text(tw.set.left_margin, 2), 0x06);
  s.write_at(24, 20, "Right-" + number_text(tw.set.right_margin, 3), 0x06);
  s.write_at(24, 40, "F8", 0x60);
  s.write_string("-Help", 0x06);
  s.write_at(24, 62, "Page Size: " + number_text(tw.set.page_length, 2), 0x06);
}

void draw_row(Typewriter& tw, int r, const std::optional<TextRange>& marked) {
  ui::ScreenUnit& s = tw.s;
  int n = tw.top() + r;
  // Window rows below the end of the work space are drawn as blanks.
  std::string_view t = n <= kWorkSpaceLines ? tw.lines.text(n) : std::string_view{};
  s.set_cursor(kFirstTextRow + r, kTextLeft);
  for (int c = 1; c <= kMaxLineWidth; ++c) {
    std::uint8_t ch = ' ';
    // Text beyond the line width is not shown even if the line holds it. All kMaxLineWidth columns
    // are written, so whatever stood there before is covered.
    if (c <= tw.width() && c <= static_cast<int>(t.size())) ch = static_cast<std::uint8_t>(t[static_cast<std::size_t>(c - 1)]);
    if (ch == 0) ch = ' ';
    bool hi = marked && marked->contains(n, c);
    s.write_char(ch, hi ? 0x60 : 0x06);
  }
}

void draw_current_row(Typewriter& tw) { draw_row(tw, tw.line() - tw.top()); }

void draw_window(Typewriter& tw, const std::optional<TextRange>& marked) {
  for (int r = 0; r < kWindowRows; ++r) draw_row(tw, r, marked);
}

void place_cursor(Typewriter& tw) {
  tw.set.window_row = tw.line() - tw.top();
  tw.s.set_cursor(tw.set.window_row + kFirstTextRow, tw.column() + 2);
}

void draw_editor_screen(Typewriter& tw, const std::optional<TextRange>& marked) {
  ui::ScreenUnit& s = tw.s;
  s.clear_window(0, 0, 24, 75);
  tw.d.box(3, 2, 23, 75, 0x06);
  draw_ruler(tw);
  draw_line_numbers(tw);
  draw_status_line(tw);
  draw_window(tw, marked);
  if (tw.end_of_work_space) s.write_at(1, 20, kEndOfWorkSpace, 0x06);
  place_cursor(tw);
}

void follow_cursor(Typewriter& tw, const std::optional<TextRange>& marked) {
  ui::ScreenUnit& s = tw.s;
  int n = tw.line();
  int bottom = tw.top() + kWindowRows - 1;
  if (n < tw.top()) {
    if (tw.top() - n == 1) {
      s.scroll_down(kFirstTextRow, kTextLeft, kFirstTextRow + kWindowRows - 1, kTextRight);
      tw.top() = n;
      draw_row(tw, 0, marked);
    } else {
      tw.top() = n;
      draw_window(tw, marked);
    }
    draw_line_numbers(tw);
  } else if (n > bottom) {
    if (n - bottom == 1) {
      s.scroll_up(kFirstTextRow, kTextLeft, kFirstTextRow + kWindowRows - 1, kTextRight);
      tw.top() = n - (kWindowRows - 1);
      draw_row(tw, kWindowRows - 1, marked);
    } else {
      tw.top() = n - (kWindowRows - 1);
      draw_window(tw, marked);
    }
    draw_line_numbers(tw);
  }
  place_cursor(tw);
}

void show_end_of_work_space(Typewriter& tw) {
  tw.d.clear_help_lines();
  tw.s.write_at(1, 20, kEndOfWorkSpace, 0x06);
  tw.end_of_work_space = true;
  place_cursor(tw);
}

void remove_end_of_work_space(Typewriter& tw) {
  // Without the flag the help lines may hold some other text, which is left alone.
  if (!tw.end_of_work_space) return;
  tw.d.clear_help_lines();
  tw.end_of_work_space = false;
}

}  // namespace qs::typewriter

/*
 * Moves the cursor by changing the typewriter's line, column and window top, then brings the
 * screen up to date. Arrow and paragraph moves leave the window to follow_cursor, while Home, End
 * and the page keys choose the top line themselves and redraw. The arrows can go below the
 * document's last line, down to the end of the work space; End, page down and the paragraph end
 * stay within the document.
 */
#include "typewriter/cursor_moves.h"

#include <algorithm>

namespace qs::typewriter {
namespace {

// An empty line gives column 1, as columns count from 1; otherwise this is the last character, not
// the place after it.
int end_column(const Typewriter& tw, int n) { return std::max(1, tw.lines.length(n)); }

void alert(Typewriter& tw) { tw.s.two_tone_alert(); }

void at_end(Typewriter& tw) {
  show_end_of_work_space(tw);
  alert(tw);
}

}  // namespace

void cursor_left(Typewriter& tw, const std::optional<TextRange>& marked) {
  if (tw.column() > 1) {
    --tw.column();
  } else if (tw.line() == 1) {
    alert(tw);
  } else {
    --tw.line();
    tw.column() = end_column(tw, tw.line());
  }
  follow_cursor(tw, marked);
}

void cursor_right(Typewriter& tw, const std::optional<TextRange>& marked) {
  if (tw.column() + 1 <= tw.width()) {
    ++tw.column();
  } else if (tw.line() >= kWorkSpaceLines) {
    at_end(tw);
  } else {
    ++tw.line();
    tw.column() = 1;
  }
  follow_cursor(tw, marked);
}

void cursor_up(Typewriter& tw, const std::optional<TextRange>& marked) {
  if (tw.line() == 1) {
    alert(tw);
    return;
  }
  remove_end_of_work_space(tw);
  // The column is kept, so it may lie beyond the text of a shorter line.
  --tw.line();
  follow_cursor(tw, marked);
}

void cursor_down(Typewriter& tw, const std::optional<TextRange>& marked) {
  if (tw.line() >= kWorkSpaceLines) {
    at_end(tw);
    return;
  }
  ++tw.line();
  follow_cursor(tw, marked);
}

void cursor_home(Typewriter& tw) {
  tw.line() = 1;
  tw.column() = 1;
  tw.top() = 1;
  draw_window(tw);
  draw_line_numbers(tw);
  place_cursor(tw);
}

void cursor_end(Typewriter& tw) {
  tw.line() = tw.last();
  tw.column() = end_column(tw, tw.line());
  // A last line of 200 outside the window puts the top at 190.
  if (tw.line() < tw.top() || tw.line() > tw.top() + kWindowRows - 1) tw.top() = std::max(1, tw.line() - 10);
  draw_window(tw);
  draw_line_numbers(tw);
  place_cursor(tw);
}

void page_up(Typewriter& tw) {
  remove_end_of_work_space(tw);
  tw.top() = std::max(1, tw.top() - kWindowRows);
  tw.line() = std::max(1, tw.line() - kWindowRows);
  tw.line() = std::clamp(tw.line(), tw.top(), tw.top() + kWindowRows - 1);
  draw_window(tw);
  draw_line_numbers(tw);
  place_cursor(tw);
}

void page_down(Typewriter& tw) {
  constexpr int kLastTop = kWorkSpaceLines - 8;  // 382: the window's last row shows line 400
  int top = tw.top() + kWindowRows;
  if (top > kLastTop) {
    top = kLastTop;
    show_end_of_work_space(tw);
  }
  if (top > tw.last()) top = std::max(1, tw.last() - 10);
  tw.top() = top;
  tw.line() = std::min(top + 10, tw.last());
  tw.line() = std::max(tw.line(), top);
  draw_window(tw);
  draw_line_numbers(tw);
  place_cursor(tw);
}

void line_start(Typewriter& tw) {
  tw.column() = 1;
  place_cursor(tw);
}

void line_end(Typewriter& tw) {
  // Loaded lines may be longer than the current width: at width 60, a 72-character line puts the
  // cursor in column 61.
  tw.column() = std::min(end_column(tw, tw.line()), tw.width() + 1);
  place_cursor(tw);
}

void paragraph_start(Typewriter& tw) {
  if (tw.line() == 1) {
    alert(tw);
    tw.column() = 1;
    place_cursor(tw);
    return;
  }
  remove_end_of_work_space(tw);
  int n = tw.line();
  while (n > 1 && !tw.lines.ends_paragraph(n - 1)) --n;
  tw.line() = n;
  tw.column() = 1;
  follow_cursor(tw);
}

void paragraph_finish(Typewriter& tw) {
  int n = tw.line();
  // The arrows can leave the cursor below the last line, where there is no paragraph to finish.
  if (n > tw.last()) {
    alert(tw);
    return;
  }
  while (!tw.lines.ends_paragraph(n) && n < tw.last()) ++n;
  tw.line() = n;
  tw.column() = std::min(end_column(tw, n), tw.width() + 1);
  follow_cursor(tw);
}

}  // namespace qs::typewriter

#include "typewriter/layout_commands.h"

#include <algorithm>
#include <string>
#include <utility>

#include "typewriter/editor_screen.h"
#include "typewriter/justify.h"
#include "ui/field_editor.h"

namespace qs::typewriter {
namespace {

// Pads but does not cut: 35 at width 3 gives "035", while 105 at width 2 stays "105".
std::string digits(int v, int width) {
  std::string s = std::to_string(v);
  return s.size() < static_cast<std::size_t>(width) ? std::string(static_cast<std::size_t>(width) - s.size(), '0') + s
                                                   : s;
}

// The number prompt of the margin and page-length commands: prompt at row 0, column 20, the
// value highlighted in its field, edited until it fits the range. false on ESC.
bool number_prompt(Typewriter& tw, std::string_view prompt, int field_col, int width, std::string_view range_text,
                   int min, int max, int& value) {
  ui::ScreenUnit& s = tw.s;
  s.save_cursor();
  s.write_at(0, 20, prompt, 0x06);
  s.write_at(0, field_col, digits(value, width), 0x60);
  s.write_string(range_text, 0x06);
  std::int16_t v = static_cast<std::int16_t>(value);
  tw.s.set_cursor(0, field_col);
  const bool ok = ui::edit_number(tw.d, min, max, width, 0, field_col, 0x60, ui::field::kNoEndKeys, v) !=
                  ui::InputEnd::Escaped;
  if (ok) value = v;
  s.set_cursor(0, 20);
  s.write_repeated(' ', 55, 0x06);
  s.restore_cursor();
  draw_editor_screen(tw);  // also brings back the legend column if F8 cleared it
  return ok;
}

// A place in the text that survives reformatting: reformatting moves words between lines and
// blanks within them, but keeps every other character in its order. The place is told by how
// many of those characters stand before it.
struct TextMark {
  long before = 0;  // characters other than blanks before the place
  // On a line after the one of the last of them, which is a paragraph mark.
  bool after_mark_line = false;
};

bool is_blank(char c) { return c == ' ' || c == '\0'; }

TextMark mark_cursor(Typewriter& tw) {
  TextMark t;
  bool last_was_mark = false;
  for (int n = 1; n <= tw.last() && n <= tw.line(); ++n) {
    const std::string s = tw.lines.str(n);
    const int upto = n < tw.line() ? static_cast<int>(s.size()) : std::min(static_cast<int>(s.size()), tw.column() - 1);
    if (n == tw.line() && last_was_mark) t.after_mark_line = true;
    for (int i = 0; i < upto; ++i) {
      if (is_blank(s[static_cast<std::size_t>(i)])) continue;
      ++t.before;
      last_was_mark = s[static_cast<std::size_t>(i)] == static_cast<char>(kParagraphMark);
      t.after_mark_line = false;
    }
  }
  return t;
}

// Where the character that followed the marked place now stands, or the place just after the
// text when none did.
std::pair<int, int> place_of(Typewriter& tw, const TextMark& t) {
  long seen = 0;
  int line = 1, column = 1;
  for (int n = 1; n <= tw.last(); ++n) {
    const std::string s = tw.lines.str(n);
    for (int i = 0; i < static_cast<int>(s.size()); ++i) {
      const char c = s[static_cast<std::size_t>(i)];
      if (is_blank(c)) continue;
      if (seen == t.before) return {n, i + 1};
      ++seen;
      const bool new_line = c == static_cast<char>(kParagraphMark) && t.after_mark_line && seen == t.before;
      line = new_line ? n + 1 : n;
      column = new_line ? 1 : i + 2;
    }
  }
  return {line, column};
}

// The cursor to the marked place; it keeps its row in the window where the text above allows.
void cursor_to_mark(Typewriter& tw, const TextMark& t, int window_row) {
  const auto [line, column] = place_of(tw, t);
  tw.line() = std::clamp(line, 1, kWorkSpaceLines);
  tw.column() = std::clamp(column, 1, tw.width() + 1);
  tw.top() = std::max(1, tw.line() - std::clamp(window_row, 0, kWindowRows - 1));
}

}  // namespace

void set_left_margin(Typewriter& tw) {
  // The mode is remembered and put back, so that a change of insert mode during the number edit
  // does not carry over into the text.
  bool was_insert = tw.insert_mode();
  int left = tw.set.left_margin;
  if (number_prompt(tw, "LEFT MARGIN=", 32, 2, " [0..99]", 0, 99, left)) {
    // The right margin moves along, so the line width stays the same and no text has to be
    // reflowed: margins 10 and 70 with a new left margin of 15 become 15 and 75. It must be
    // computed before left_margin is overwritten.
    tw.set.right_margin = left + (tw.set.right_margin - tw.set.left_margin);
    tw.set.left_margin = left;
    draw_status_line(tw);
  }
  tw.set_insert_mode(was_insert);
  place_cursor(tw);
}

void set_right_margin(Typewriter& tw) {
  bool was_insert = tw.insert_mode();
  int left = tw.set.left_margin;
  int right = tw.set.right_margin;
  std::string range = " [" + digits(left + 25, 3) + ".." + digits(left + 71, 3) + "]";
  if (number_prompt(tw, "RIGHT MARGIN=", 33, 3, range, left + 25, left + 71, right)) {
    tw.set.right_margin = right;
    tw.set.line_width = right - left + 1;
    // The cursor stays on its text, however far reformatting moves it, and the window on the
    // cursor.
    const TextMark at = mark_cursor(tw);
    const int window_row = tw.line() - tw.top();
    justify_document(tw);
    cursor_to_mark(tw, at, window_row);
    draw_line_numbers(tw);
    draw_ruler(tw);
    draw_status_line(tw);
    draw_window(tw);
  }
  tw.set_insert_mode(was_insert);
  place_cursor(tw);
}

void set_page_length(Typewriter& tw) {
  int length = tw.set.page_length;
  if (number_prompt(tw, "PAGE LENGTH=", 32, 2, " [3..99]", 3, 99, length)) {
    tw.set.page_length = length;
    draw_status_line(tw);
  }
  tw.set_insert_mode(false);
  place_cursor(tw);
}

void set_tab(Typewriter& tw) {
  int k = tw.column();
  tw.set.set_tab_stop(k, true);
  // The cursor can stand past the line width, where the ruler shows the box edge and no tab mark.
  if (k <= tw.width()) {
    tw.s.set_cursor(3, k + 2);
    tw.s.write_char(223, 0x02);
  }
  place_cursor(tw);
}

void clear_tab(Typewriter& tw) {
  int k = tw.column();
  tw.set.set_tab_stop(k, false);
  if (k <= tw.width()) {
    tw.s.set_cursor(3, k + 2);
    // Puts back what draw_ruler shows for a column without a stop, so the right edge or a column
    // mark reappears.
    tw.s.write_char(ruler_char(tw, k), 0x06);
  }
  place_cursor(tw);
}

void justify_command(Typewriter& tw) {
  justify_paragraph(tw, tw.line());
  tw.column() = 1;
  draw_window(tw);
  place_cursor(tw);
}

void center_line(Typewriter& tw) {
  std::string s = tw.lines.str(tw.line());
  // Old blanks on both sides are dropped first, so centring a line twice does not shift it
  // further. A paragraph mark at the end counts as one character of the text.
  std::size_t b = s.find_first_not_of(' ');
  std::size_t e = s.find_last_not_of(' ');
  std::string text = b == std::string::npos ? "" : s.substr(b, e - b + 1);
  int g = static_cast<int>(text.size());
  if (g < tw.width()) {
    // At width 60, a text of 21 characters gets (60 - 21) / 2 = 19 blanks in front; the odd one is
    // left over on the right.
    tw.lines.set(tw.line(), std::string(static_cast<std::size_t>((tw.width() - g) / 2), ' ') + text);
    tw.s.set_cursor(tw.line() - tw.top() + kFirstTextRow, 3);
    tw.s.write_repeated(' ', 72, 0x06);
    draw_current_row(tw);
  }
  place_cursor(tw);
}

// Only queues the keys: the mark appears when key_loop takes them, and the ENTER then ends its
// line as if typed.
void page_mark(Typewriter& tw) {
  tw.queue_text("[ff]");
  tw.queue_key(Key::ordinary(keycode::kEnter));
}

}  // namespace qs::typewriter

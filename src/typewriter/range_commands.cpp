/*
 * Carries out ERASE and MOVE on a range the user marks with the cursor. Both start at the cursor,
 * let select_point find the other end, cut the text with delete_range and leave it to
 * justify_paragraph to close the gap. MOVE also asks for a destination, whose position has to be
 * corrected for the cut, and it keeps a copy of the line store to go back to if the result would
 * not fit. Until the cut nothing but cursor and window has changed, so ESC only has to restore
 * those.
 */
#include "typewriter/range_commands.h"

#include <algorithm>
#include <string>
#include <vector>

#include "typewriter/cursor_moves.h"
#include "typewriter/justify.h"

namespace qs::typewriter {
namespace {

constexpr std::string_view kDefineRange = "USE ARROW KEYS TO DEFINE RANGE";
constexpr std::string_view kDefineDestination = "USE ARROW KEYS TO DEFINE DESTINATION POINT";
constexpr std::string_view kTooMuchToMove = "NOT ENOUGH MEMORY TO MOVE THIS MUCH DATA AT ONE TIME";

// The user may mark backwards, so the ends are swapped into order; TextRange needs start before
// end.
TextRange range_of(TextPoint a, TextPoint b) {
  if (b < a) std::swap(a, b);
  return {a.line, a.col, b.line, b.col};
}

void blank_prompt(Typewriter& tw, std::string_view title) {
  tw.s.set_cursor(0, 20);
  tw.s.write_repeated(' ', 59, 0x06);
  if (!title.empty()) tw.s.write_at(0, 20, title, 0x06);
}

// Columns count from 1 and both ends are included: columns 3 to 5 of "ABCDEF" give "CDE". Ends
// outside the text are cut back to it, so a cursor standing past the end of a line is harmless and
// an empty stretch gives "".
std::string part(std::string_view s, int from_col, int to_col) {
  int len = static_cast<int>(s.size());
  from_col = std::max(from_col, 1);
  to_col = std::min(to_col, len);
  if (from_col > to_col) return "";
  return std::string(s.substr(static_cast<std::size_t>(from_col - 1), static_cast<std::size_t>(to_col - from_col + 1)));
}

}  // namespace

// Reads the keyboard directly until ENTER gives the cursor's place or ESC gives nothing. The
// cursor and window stay where the user moved them, so callers save both beforehand if they may
// need to go back.
std::optional<TextPoint> select_point(Typewriter& tw, std::string_view prompt, bool mark) {
  TextPoint start{tw.line(), tw.column()};
  tw.s.write_at(1, 20, prompt, 0x06);
  auto marked = [&]() -> std::optional<TextRange> {
    if (!mark) return std::nullopt;
    return range_of(start, {tw.line(), tw.column()});
  };
  std::optional<TextPoint> result;
  draw_window(tw, marked());
  for (;;) {
    place_cursor(tw);
    Key k = tw.d.read_key();
    if (k.is_ordinary(keycode::kEnter)) {
      result = TextPoint{tw.line(), tw.column()};
      break;
    }
    if (k.is_ordinary(keycode::kEsc)) break;
    if (k.type == KeyType::Extended) {
      switch (k.code) {
        // marked() is worked out before the cursor moves, so the highlight is a step behind until
        // draw_window after the switch.
        case scan::kLeft: cursor_left(tw, marked()); break;
        case scan::kRight: cursor_right(tw, marked()); break;
        case scan::kUp: cursor_up(tw, marked()); break;
        case scan::kDown: cursor_down(tw, marked()); break;
        case scan::kHome: cursor_home(tw); break;
        case scan::kEnd: cursor_end(tw); break;
        case scan::kCtlLeft: line_start(tw); break;
        case scan::kCtlRight: line_end(tw); break;
        case scan::kIns: tw.set_insert_mode(!tw.insert_mode()); break;  // ignored: the reader flipped it
        default: tw.s.two_tone_alert(); break;
      }
      draw_window(tw, marked());
      continue;
    }
    tw.s.two_tone_alert();
  }
  tw.d.clear_help_lines();
  return result;
}

// Cuts the range without joining what is left: over several lines, the front of the first and the
// rest of the last stay as two neighbouring lines for the caller to reformat.
void delete_range(Typewriter& tw, const TextRange& r) {
  if (r.start_line == r.end_line) {
    std::string s = tw.lines.str(r.start_line);
    std::string keep = part(s, 1, r.start_col - 1) + part(s, r.end_col + 1, static_cast<int>(s.size()));
    tw.lines.set(r.start_line, keep);
    return;
  }
  std::string first = part(tw.lines.text(r.start_line), 1, r.start_col - 1);
  std::string last_text = tw.lines.str(r.end_line);
  std::string rest = part(last_text, r.end_col + 1, static_cast<int>(last_text.size()));
  tw.lines.set(r.start_line, first);
  tw.lines.set(r.end_line, rest);
  int between = r.end_line - r.start_line - 1;
  for (int i = 0; i < between; ++i) tw.lines.remove(r.start_line + 1);
  tw.last() = std::max(1, tw.last() - std::max(0, std::min(between, tw.last() - r.start_line)));
}

void erase_command(Typewriter& tw) {
  TextPoint at{tw.line(), tw.column()};
  int top = tw.top();
  blank_prompt(tw, "ERASE TEXT");
  auto end = select_point(tw, kDefineRange, true);
  if (!end) {
    tw.line() = at.line;
    tw.column() = at.col;
    tw.top() = top;
  } else {
    TextRange r = range_of(at, *end);
    delete_range(tw, r);
    tw.line() = r.start_line;
    justify_paragraph(tw, r.start_line);
    tw.line() = r.start_line;
    tw.column() = 1;
    if (tw.line() < tw.top() || tw.line() > tw.top() + kWindowRows - 1) tw.top() = tw.line();
  }
  blank_prompt(tw, "");
  draw_window(tw);
  draw_line_numbers(tw);
  place_cursor(tw);
}

void move_command(Typewriter& tw) {
  TextPoint at{tw.line(), tw.column()};
  int top = tw.top();
  auto give_up = [&] {
    tw.line() = at.line;
    tw.column() = at.col;
    tw.top() = top;
    blank_prompt(tw, "");
    draw_window(tw);
    draw_line_numbers(tw);
    place_cursor(tw);
  };
  blank_prompt(tw, "MOVE TEXT");
  auto end = select_point(tw, kDefineRange, true);
  if (!end) return give_up();
  TextRange r = range_of(at, *end);
  std::optional<TextPoint> dest;
  for (;;) {
    dest = select_point(tw, kDefineDestination, false);
    if (!dest) return give_up();
    // A destination inside the range would vanish with the cut, so it is refused and asked for
    // again.
    if (!r.contains(dest->line, dest->col)) break;
    tw.s.two_tone_alert();
  }

  auto too_much = [&] {
    tw.d.clear_help_lines();
    tw.s.write_at(1, 12, kTooMuchToMove, 0x06);
    tw.s.timed_key_wait(14);
    tw.d.clear_help_lines();
    tw.s.two_tone_alert();
    give_up();
  };
  // The moved lines go through the free records after the document.
  if (r.end_line - r.start_line + 1 >= kRecords - tw.last()) return too_much();
  // Whether the result fits is known only after the cut, so the lines and their count are kept for
  // undoing it.
  LineStore saved_lines = tw.lines;
  int saved_last = tw.last();

  std::vector<std::string> moved;
  if (r.start_line == r.end_line) {
    moved.push_back(part(tw.lines.text(r.start_line), r.start_col, r.end_col));
  } else {
    std::string_view first = tw.lines.text(r.start_line);
    moved.push_back(part(first, r.start_col, static_cast<int>(first.size())));
    for (int n = r.start_line + 1; n < r.end_line; ++n) moved.push_back(tw.lines.str(n));
    moved.push_back(part(tw.lines.text(r.end_line), 1, r.end_col));
  }
  delete_range(tw, r);

  TextPoint d = *dest;
  if (r.end_line < d.line || (r.end_line == d.line && r.end_col < d.col)) {
    if (r.start_line == r.end_line) {
      if (d.line == r.end_line) d.col -= r.end_col - r.start_col + 1;
    } else if (d.line == r.end_line) {
      d.line = r.start_line + 1;
      d.col -= r.end_col;
    } else {
      d.line -= r.end_line - r.start_line - 1;
    }
  }
  d.col = std::max(d.col, 1);

  std::string dest_text = tw.lines.str(d.line);
  // The destination line is split at the cursor; past its end, head is the whole line and tail is
  // empty.
  std::string head = part(dest_text, 1, d.col - 1);
  std::string tail = part(dest_text, d.col, static_cast<int>(dest_text.size()));
  std::vector<std::string> out;
  // The first moved line continues the destination line; where both do not fit one record the
  // moved text starts a line of its own, and the reformatting below joins them again.
  if (head.size() + moved.front().size() <= static_cast<std::size_t>(tw.width())) {
    out.push_back(head + moved.front());
  } else {
    out.push_back(head);
    out.push_back(moved.front());
  }
  for (std::size_t i = 1; i < moved.size(); ++i) out.push_back(moved[i]);
  out.push_back(tail);
  int after = std::max(tw.last(), d.line) + static_cast<int>(out.size()) - 1;
  if (after > kWorkSpaceLines) {
    tw.lines = saved_lines;
    tw.last() = saved_last;
    return too_much();
  }
  // A destination below the text makes the document reach down to it before the new lines are
  // counted.
  tw.last() = std::max(tw.last(), d.line);
  tw.lines.set(d.line, out[0]);
  for (std::size_t i = 1; i < out.size(); ++i) {
    int n = d.line + static_cast<int>(i);
    tw.lines.insert_after(n - 1);
    ++tw.last();
    tw.lines.set(n, out[i]);
  }
  int old_place = r.start_line;
  if (d.line < old_place || (d.line == old_place && d.col <= r.start_col)) old_place += static_cast<int>(out.size()) - 1;
  int first = std::min(old_place, d.line), second = std::max(old_place, d.line);
  // The lower paragraph goes first, because reformatting the upper one can change its number of
  // lines and so the lower one's line number.
  justify_paragraph(tw, second);
  if (first != second) justify_paragraph(tw, first);
  tw.line() = std::min(d.line, kWorkSpaceLines);
  tw.column() = 1;
  if (tw.line() < tw.top() || tw.line() > tw.top() + kWindowRows - 1) tw.top() = std::max(1, tw.line() - 10);
  blank_prompt(tw, "");
  draw_window(tw);
  draw_line_numbers(tw);
  place_cursor(tw);
}

}  // namespace qs::typewriter

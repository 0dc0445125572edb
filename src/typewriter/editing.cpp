#include "typewriter/editing.h"

#include <algorithm>

#include "typewriter/editor_screen.h"
#include "typewriter/justify.h"
#include "typewriter/merge_code_span.h"
#include "typewriter/word_wrap.h"

namespace qs::typewriter {
namespace {

constexpr char kMark = static_cast<char>(kParagraphMark);

void refuse_at_end(Typewriter& tw) {
  show_end_of_work_space(tw);
  tw.s.two_tone_alert();
}

}  // namespace

void move_down(Typewriter& tw, int column) {
  if (tw.line() >= kWorkSpaceLines) {
    refuse_at_end(tw);
    return;
  }
  ++tw.line();
  tw.column() = column;
  follow_cursor(tw);
}

void type_character(Typewriter& tw, char ch) {
  int n = tw.line();
  int k = tw.column();
  const int width = tw.width();
  if (n > tw.last()) tw.last() = n;

  if (k > width) {
    // A blank past the edge only moves the cursor on, except inside a merge code still being
    // typed: then it wraps like any character, so the code goes on whole on the next line.
    const bool in_code = !tw.lines.ends_paragraph(n) && code_opened_before(tw.lines.text(n), tw.lines.length(n) + 1) != 0;
    if (ch == ' ' && !in_code) {
      move_down(tw, 1);
      return;
    }
    if (tw.insert_mode()) {
      TextPlace follow;
      if (!word_wrap(tw, n, ch, follow)) {
        show_end_of_work_space(tw);
        return;
      }
      tw.line() = follow.line;
      tw.column() = follow.pos + 1;
    } else if (!overwrite_wrap(tw, n, ch)) {
      show_end_of_work_space(tw);
      return;
    }
    draw_window(tw);
    follow_cursor(tw);
    return;
  }

  std::string s = tw.lines.str(n);
  // Typed on the paragraph mark or beyond it, the character joins the paragraph and the mark
  // stays at the end of the line; the gap (the mark's old place too) fills with blanks.
  const bool mark_moves = !s.empty() && s.back() == kMark && k >= static_cast<int>(s.size());
  if (mark_moves) s.pop_back();
  if (k > static_cast<int>(s.size()) + 1) s.resize(static_cast<std::size_t>(k - 1), ' ');
  auto at = static_cast<std::size_t>(k - 1);
  if (!tw.insert_mode()) {
    if (at < s.size()) s[at] = ch;
    else s.push_back(ch);
    if (mark_moves) s.push_back(kMark);
    tw.lines.set(n, s);
    tw.column() = k + 1;
    draw_current_row(tw);
    place_cursor(tw);
    return;
  }
  s.insert(at, 1, ch);
  if (mark_moves) s.push_back(kMark);
  tw.column() = k + 1;
  if (static_cast<int>(s.size()) > width && s.back() == ' ') s.pop_back();
  if (static_cast<int>(s.size()) > width && n == kWorkSpaceLines) {  // line 390 cannot wrap
    tw.column() = k;
    show_end_of_work_space(tw);
    return;
  }
  if (static_cast<int>(s.size()) <= width) {
    tw.lines.set(n, s);
    draw_current_row(tw);
    place_cursor(tw);
    return;
  }
  LineStore before = tw.lines;
  tw.lines.set(n, s);
  TextPlace follow{n, k};
  if (!word_wrap(tw, n, 0, follow)) {
    tw.lines = before;
    tw.column() = k;
    show_end_of_work_space(tw);
    return;
  }
  tw.line() = follow.line;
  tw.column() = follow.pos + 1;
  draw_window(tw);
  follow_cursor(tw);
}

void paragraph_end(Typewriter& tw) {
  int n = tw.line();
  int k = tw.column();
  std::string s = tw.lines.str(n);
  int len = static_cast<int>(s.size());
  if (k >= len) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0' || s.back() == kMark)) s.pop_back();
    s.push_back(kMark);
    tw.lines.set(n, s);
    tw.last() = std::max(tw.last(), n);
    draw_current_row(tw);
    if (n >= kWorkSpaceLines) {
      show_end_of_work_space(tw);
      return;
    }
    tw.last() = std::max(tw.last(), n + 1);
    tw.line() = n + 1;
    tw.column() = 1;
    follow_cursor(tw);
    return;
  }
  // Splitting needs a free line in the work space: the last line must not be pushed out of it.
  if (n >= kWorkSpaceLines || tw.last() >= kWorkSpaceLines) {
    show_end_of_work_space(tw);
    return;
  }
  tw.lines.insert_after(n);
  ++tw.last();
  tw.lines.set(n + 1, std::string_view(s).substr(static_cast<std::size_t>(k - 1)));
  tw.lines.set(n, s.substr(0, static_cast<std::size_t>(k - 1)) + kMark);
  tw.line() = n + 1;
  tw.column() = 1;
  if (k != 1) justify_paragraph(tw, n + 1);
  tw.line() = n + 1;
  tw.column() = 1;
  draw_window(tw);
  follow_cursor(tw);
}

void delete_key(Typewriter& tw) {
  int n = tw.line();
  int k = tw.column();
  std::string s = tw.lines.str(n);
  int len = static_cast<int>(s.size());
  if (len == 0) {
    if (n == 1) {
      tw.s.two_tone_alert();
      return;
    }
    remove_end_of_work_space(tw);
    tw.lines.remove(n);
    if (n <= tw.last()) tw.last() = std::max(1, tw.last() - 1);
    tw.line() = n - 1;
    tw.column() = std::max(1, tw.lines.length(n - 1));
    draw_window(tw);
    follow_cursor(tw);
    return;
  }
  if (k > len) {
    tw.column() = std::max(1, k - 1);
    place_cursor(tw);
    return;
  }
  s.erase(static_cast<std::size_t>(k - 1), 1);
  tw.lines.set(n, s);
  if (k > static_cast<int>(s.size())) tw.column() = std::max(1, k - 1);
  draw_current_row(tw);
  place_cursor(tw);
}

}  // namespace qs::typewriter

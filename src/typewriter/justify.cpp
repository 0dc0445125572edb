/*
 * Reflows text by pulling words up from the line below until each line is as full as the width
 * allows. justify_paragraph goes back to the paragraph's first line, then walks down, sending
 * over-long lines through word_wrap and filling short ones. The text lines, tw.last() and the
 * column change, but nothing is drawn here; that is left to the callers.
 */
#include "typewriter/justify.h"

#include <algorithm>

#include "typewriter/merge_code_span.h"
#include "typewriter/word_wrap.h"

namespace qs::typewriter {
namespace {

constexpr char kMark = static_cast<char>(kParagraphMark);

bool is_blank(char c) { return c == ' ' || c == '\0'; }

void drop_trailing_blank(Typewriter& tw, int n) {
  std::string s = tw.lines.str(n);
  bool changed = false;
  while (!s.empty() && is_blank(s.back())) {
    s.pop_back();
    changed = true;
  }
  if (changed) tw.lines.set(n, s);
}

}  // namespace

std::string tidy_blanks(std::string_view s, bool keep_leading) {
  std::string out;
  std::size_t i = 0;
  if (keep_leading) {
    while (i < s.size() && is_blank(s[i])) out.push_back(' '), ++i;
  } else {
    while (i < s.size() && is_blank(s[i])) ++i;
  }
  while (i < s.size()) {
    if (!is_blank(s[i])) {
      out.push_back(s[i++]);
      continue;
    }
    std::size_t run = 0;
    while (i < s.size() && is_blank(s[i])) ++run, ++i;
    // The limit only shortens a run: three blanks after a full stop become two, but a single one
    // stays single.
    bool after_stop = !out.empty() && out.back() == '.';
    out.append(std::min<std::size_t>(run, after_stop ? 2 : 1), ' ');
  }
  return out;
}

int justify_paragraph(Typewriter& tw, int n) {
  const int saved_line = tw.line();
  const int width = tw.width();
  tw.column() = 1;
  while (n > 1 && !ends_paragraph_text(tw.lines.text(n - 1))) --n;
  // Only the first line keeps its leading blanks, as the paragraph's indent; lines pulled up lose
  // theirs.
  tw.lines.set(n, tidy_blanks(tw.lines.text(n), true));

  while (n <= kWorkSpaceLines) {
    if (tw.lines.length(n) > width) {
      TextPlace none;
      // When the wrap fails, reformatting stops here and the lines already done stay as they are.
      if (!word_wrap(tw, n, 0, none)) break;
    }
    std::string s = tw.lines.str(n);
    int len = static_cast<int>(s.size());
    if (ends_paragraph_text(s)) break;
    if (n >= tw.last()) break;
    if (len == width || (!s.empty() && s.back() == ':')) {
      ++n;
      continue;
    }
    // Fill this line from the next one.
    if (!s.empty() && s.back() != ' ') s += (s.back() == '.') ? "  " : " ";
    // The joining blanks are already part of s. At width 60, a line of 50 characters ending in a
    // letter becomes 51 and leaves room for 9.
    int room = width - static_cast<int>(s.size());
    std::string next = tw.lines.str(n + 1);
    // A line holding only the paragraph mark is not pulled up but stays a line of its own.
    if (next == std::string(1, kMark) || room <= 0) {
      drop_trailing_blank(tw, n);
      ++n;
      continue;
    }
    next = tidy_blanks(next, false);
    // The whole next line fits, so it is joined and removed; an empty one disappears the same way.
    // n stays put, so the line after it is tried next.
    if (static_cast<int>(next.size()) <= room) {
      tw.lines.set(n, s + next);
      tw.lines.remove(n + 1);
      tw.last() = std::max(1, tw.last() - 1);
      drop_trailing_blank(tw, n);
      continue;
    }
    // The longest front part that ends at a blank and fits, at least two characters. A blank
    // inside a merge code does not count: the code is looked for in the two lines as joined, so
    // a code that a line end had cut comes together again when it fits.
    const std::string joined = s + next;
    const int base = static_cast<int>(s.size());
    int cut = 0;
    // The search starts one past the room because the blank at the cut is not kept, so a word of
    // exactly `room` letters still fits. With room 9 and "quick brown fox", j falls from 10 to the
    // blank at 6: "quick" moves up and "brown fox" stays.
    for (int j = std::min(room + 1, static_cast<int>(next.size())); j >= 1; --j) {
      if (next[static_cast<std::size_t>(j - 1)] == ' ' && code_opened_before(joined, base + j) == 0) {
        cut = j;
        break;
      }
    }
    int part = cut - 1;
    while (part > 0 && next[static_cast<std::size_t>(part - 1)] == ' ') --part;
    if (part >= 2) {
      tw.lines.set(n, s + next.substr(0, static_cast<std::size_t>(part)));
      tw.lines.set(n + 1, tidy_blanks(std::string_view(next).substr(static_cast<std::size_t>(cut)), false));
    } else {
      tw.lines.set(n + 1, next);
    }
    drop_trailing_blank(tw, n);
    ++n;
  }
  tw.line() = saved_line;
  return std::min(n, tw.last());
}

void justify_document(Typewriter& tw) {
  int n = 1;
  while (n <= tw.last()) {
    int end = justify_paragraph(tw, n);
    // Taking the larger value moves n forward on every pass, whatever line justify_paragraph
    // returns. tw.last() is read afresh each time, since joining and wrapping change it.
    n = std::max(end, n) + 1;
  }
}

}  // namespace qs::typewriter

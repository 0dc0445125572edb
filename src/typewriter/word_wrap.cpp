#include "typewriter/word_wrap.h"

#include <algorithm>

#include "typewriter/merge_code_span.h"

namespace qs::typewriter {
namespace {

constexpr char kMark = static_cast<char>(kParagraphMark);

struct Break {
  int keep;        // characters 1..keep stay
  int carry_from;  // characters carry_from..length move on
};

// Searches from min(length, width + 1) down to `lower` for a blank (which is dropped) or a "]"
// (which stays, when it lies within the width); none: the break is at `lower`. A blank inside a
// merge code is no break, and a break at the limit that would split a code is taken before its
// "[" instead, so the code moves on whole. `typed_at` is the place of the character just typed on
// this line (0: none), so that a code being inserted in front of text is known as one.
Break find_break(std::string_view s, int width, int lower, int typed_at) {
  int len = static_cast<int>(s.size());
  int start = std::min(len, width + 1);
  lower = std::clamp(lower, 1, std::max(1, start));
  for (int p = start; p >= lower; --p) {
    char c = s[static_cast<std::size_t>(p - 1)];
    if (c == ' ' && code_opened_before(s, p, typed_at) == 0) {
      int keep = p - 1;
      while (keep > 0 && s[static_cast<std::size_t>(keep - 1)] == ' ') --keep;
      return {keep, p + 1};
    }
    if (c == ']' && p <= width) return {p, p + 1};
  }
  int at = std::min(lower, width);
  // A code that starts the line cannot move on whole: only then is it cut.
  if (int open = code_opened_before(s, at + 1, typed_at); open > 1) at = open - 1;
  return {at, at + 1};
}

// The lower limit of the first break: 25 characters back, or half the line when that is below 16.
int first_lower_limit(std::string_view s, int width) {
  int start = std::min(static_cast<int>(s.size()), width + 1);
  int lower = start - 25;
  return lower < 16 ? start / 2 : lower;
}

}  // namespace

bool word_wrap(Typewriter& tw, int n, char typed, TextPlace& follow) {
  if (n >= kWorkSpaceLines) return false;
  const int width = tw.width();
  LineStore saved_lines = tw.lines;
  int saved_last = tw.last();
  TextPlace saved_follow = follow;
  auto refuse = [&] {
    tw.lines = saved_lines;
    tw.last() = saved_last;
    follow = saved_follow;
    return false;
  };

  std::string work = tw.lines.str(n);
  int cur = n;
  std::string carry;
  bool first = true;
  for (;;) {
    Break br = find_break(work, width, first ? first_lower_limit(work, width) : width - 12,
                          follow.line == cur ? follow.pos : 0);
    int cut_len = static_cast<int>(work.size());
    carry = br.carry_from <= cut_len ? work.substr(static_cast<std::size_t>(br.carry_from - 1)) : "";
    if (follow.line == cur && follow.pos > br.keep) {
      follow.line = cur + 1;
      follow.pos = std::max(1, follow.pos - br.carry_from + 1);
    }
    tw.lines.set(cur, std::string_view(work).substr(0, static_cast<std::size_t>(br.keep)));
    if (first && typed) {
      // Typed after a paragraph's last word: the paragraph mark stays after the typed character.
      std::size_t at = !carry.empty() && carry.back() == kMark ? carry.size() - 1 : carry.size();
      carry.insert(at, 1, typed);
      follow = {cur + 1, static_cast<int>(at) + 1};
    }
    first = false;
    if (carry.empty()) break;
    if (cur + 1 > kWorkSpaceLines) return refuse();

    int next = cur + 1;
    bool next_empty = next > tw.last() || tw.lines.length(next) == 0;
    if (ends_paragraph_text(carry)) {
      tw.lines.insert_after(cur);
      ++tw.last();
      work = carry;
    } else if (next_empty) {
      work = carry;
      tw.last() = std::max(tw.last(), next);
    } else if (static_cast<int>(carry.size()) + 1 > width) {
      tw.lines.insert_after(cur);
      ++tw.last();
      work = carry;
    } else {
      work = carry + ' ' + tw.lines.str(next);
    }
    cur = next;
    if (static_cast<int>(work.size()) <= width) {
      tw.lines.set(cur, work);
      break;
    }
  }
  if (tw.last() > kWorkSpaceLines) return refuse();
  return true;
}

bool overwrite_wrap(Typewriter& tw, int n, char typed) {
  if (n >= kWorkSpaceLines) return false;
  std::string s = tw.lines.str(n);
  // The paragraph's last word moves on with its mark: it gets a line of its own rather than
  // being written over the next paragraph.
  const bool ends_paragraph = !s.empty() && s.back() == kMark;
  if (ends_paragraph) {
    if (tw.last() >= kWorkSpaceLines) return false;
    s.pop_back();
  }
  int len = static_cast<int>(s.size());
  int lowest = len < 41 ? 17 : len - 24;
  int found = 0;
  for (int p = len; p >= std::max(1, lowest); --p) {
    char c = s[static_cast<std::size_t>(p - 1)];
    if ((c == ' ' && code_opened_before(s, p) == 0) || c == ']') {
      found = p;
      break;
    }
  }
  // A code still being typed at the end of the line moves on whole, even without a blank before it.
  if (int open = code_opened_before(s, len + 1); open > 1 && found == 0) found = open - 1;
  std::string word = found ? s.substr(static_cast<std::size_t>(found)) : "";
  tw.lines.set(n, std::string_view(s).substr(0, static_cast<std::size_t>(found ? found : len)));
  word.push_back(typed);
  tw.line() = n + 1;
  tw.column() = static_cast<int>(word.size()) + 1;
  if (ends_paragraph) {
    tw.lines.insert_after(n);
    tw.lines.set(n + 1, word + kMark);
    tw.last() = std::max(tw.last() + 1, n + 1);
    return true;
  }
  std::string next = tw.lines.str(n + 1);
  if (next.size() < word.size()) next.resize(word.size(), ' ');
  next.replace(0, word.size(), word);
  tw.lines.set(n + 1, next);
  tw.last() = std::max(tw.last(), n + 1);
  return true;
}

}  // namespace qs::typewriter

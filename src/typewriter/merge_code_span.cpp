#include "typewriter/merge_code_span.h"

#include <algorithm>

namespace qs::typewriter {

int code_opened_before(std::string_view s, int p, int typed_at) {
  const int len = static_cast<int>(s.size());
  auto at = [&](int i) { return s[static_cast<std::size_t>(i - 1)]; };
  int i = 1;
  while (i <= len && i < p) {
    if (at(i) != '[') {
      ++i;
      continue;
    }
    int close = 0;
    for (int j = i + 1; j <= std::min(len, i + kMergeCodeReach); ++j) {
      if (at(j) == ']') {
        close = j;
        break;
      }
    }
    if (close != 0) {
      if (p <= close) return i;
      i = close + 1;
      continue;
    }
    // No "]" yet, and the line ends before the "]" would be out of reach: still being typed.
    if (len < i + kMergeCodeReach) return i;
    // Typed (or inserted in front of text) within its reach: the code goes on to the character
    // typed, and the break after that one would still part the code from what follows it.
    if (i <= typed_at && typed_at < i + kMergeCodeReach && p <= typed_at + 1) return i;
    ++i;
  }
  return 0;
}

}  // namespace qs::typewriter

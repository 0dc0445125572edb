/*
 * Turns typed search text into the form used for comparison and back into what the dialogue shows.
 * The control bits must be set before a pattern is stored, since they decide whether wildcards are
 * marked.
 */
#include "listops/selection_criteria.h"

namespace qs::listops {

std::size_t normalise(std::string_view text, char* out) {
  std::size_t n = 0;
  for (char ch : text) {
    if (ch == ' ' || ch == ',' || ch == '.') continue;
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    out[n++] = ch;
  }
  return n;
}

std::string normalise(std::string_view text) {
  std::string out(text.size(), '\0');
  out.resize(normalise(text, out.data()));
  return out;
}

void store_pattern(SelectionCriteria& c, std::string_view typed) {
  c.pattern = normalise(typed.substr(0, kPatternMax));
  c.wildcard = 0;
  if ((c.control & selection::kWildcard) == 0) return;
  // Positions count after normalising: "Sm?th, J." becomes "SM?THJ" with bit 2 set. At most 31
  // characters fit the 32-bit mask.
  for (std::size_t i = 0; i < c.pattern.size(); ++i) {
    if (c.pattern[i] == '?') c.wildcard |= 1u << i;
  }
}

std::string pattern_display(const SelectionCriteria& c) {
  // Normalising dropped the periods, so "a..f" is held as "AF" and shown as "A..F".
  if ((c.control & selection::kFieldRange) && c.pattern.size() == 2)
    return std::string{c.pattern[0]} + ".." + c.pattern[1];
  return c.pattern;
}

bool valid_field_range(std::string_view t) {
  auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; };
  auto letter = [&](char ch) { return upper(ch) >= 'A' && upper(ch) <= 'Z'; };
  return t.size() == 4 && letter(t[0]) && t[1] == '.' && t[2] == '.' && letter(t[3]) && upper(t[3]) >= upper(t[0]);
}

}  // namespace qs::listops

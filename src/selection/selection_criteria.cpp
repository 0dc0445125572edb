#include "selection/selection_criteria.h"

namespace qs::listops {
namespace {

// Letter case does not count in a search, for the PC's accented letters either: each small
// letter that code page 437 also has as a capital becomes that capital (ç Ç, ü Ü, é É, ä Ä, å Å,
// æ Æ, ö Ö, ñ Ñ). The sort order and the duplicate test fold only a to z, as stored files expect.
char search_upper(char ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  switch (static_cast<unsigned char>(ch)) {
    case 0x87: return '\x80';  // ç
    case 0x81: return '\x9A';  // ü
    case 0x82: return '\x90';  // é
    case 0x84: return '\x8E';  // ä
    case 0x86: return '\x8F';  // å
    case 0x91: return '\x92';  // æ
    case 0x94: return '\x99';  // ö
    case 0xA4: return '\xA5';  // ñ
    default: return ch;
  }
}

}  // namespace

std::size_t normalise(std::string_view text, char* out) {
  std::size_t n = 0;
  for (char ch : text) {
    if (ch == ' ' || ch == ',' || ch == '.') continue;
    out[n++] = search_upper(ch);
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
  for (std::size_t i = 0; i < c.pattern.size(); ++i) {
    if (c.pattern[i] == '?') c.wildcard |= 1u << i;
  }
}

std::string pattern_display(const SelectionCriteria& c) {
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

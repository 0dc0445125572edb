// Letters as the suite folds them for its case-blind comparisons: a to z become A to Z, every
// other character (the PC's accented letters among them) stays as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qs {

inline constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline constexpr std::uint8_t ascii_upper(std::uint8_t b) {
  return b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 'a' + 'A') : b;
}

// The text with a to z in capitals.
inline std::string upper_letters(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

// The same letters, a small and a capital letter alike.
inline constexpr bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

}  // namespace qs

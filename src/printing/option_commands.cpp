/*
 * Scans the text once from left to right; each branch appends one byte and moves the index past
 * what it used.
 */
#include "printing/option_commands.h"

namespace qs::listops {

std::vector<std::uint8_t> translate_option_commands(std::string_view text) {
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  // The bounds test lets a backslash at the very end go out as itself.
  auto is_digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  while (i < text.size()) {
    if (text.substr(i, 3) == "ESC") {
      out.push_back(27);
      i += 3;
    } else if (text[i] == '\\' && is_digit(i + 1)) {
      // Reduced at each digit, so a long number cannot overflow: \300 goes 3, 30, then 300 % 256 =
      // 44.
      unsigned value = 0;
      ++i;
      while (is_digit(i)) value = (value * 10 + static_cast<unsigned>(text[i++] - '0')) % 256;
      out.push_back(static_cast<std::uint8_t>(value));
    } else {
      out.push_back(static_cast<std::uint8_t>(text[i++]));
    }
  }
  return out;
}

}  // namespace qs::listops

// Printer option commands: the short text a user types to set up the printer before a run
// (pitch, quality, form length). The characters go to the printer as they are, except that the
// three capitals "ESC" stand for the escape byte 27 and a backslash followed by decimal digits
// stands for the byte of that value (modulo 256); the number ends at the first character that
// is not a digit, which is then taken normally. Lower-case "esc" is sent as three letters.
// The list operations' print settings and the typewriter's PRINT both send commands this way.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qs::listops {

// The bytes an option-command text sends, in order.
std::vector<std::uint8_t> translate_option_commands(std::string_view text);

}  // namespace qs::listops

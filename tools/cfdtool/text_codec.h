// Card texts to and from UTF-8. Cards hold code page 437 bytes; files for other programs hold
// UTF-8. Printable bytes become their Unicode characters (0x82 is é); the control bytes, which
// no card should hold but a damaged one may, become the PC's glyphs for them, so that no output
// line is ever broken by a stray carriage return and every byte comes back on the way in.
// Used by the CSV and vCard conversions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qs::cfdtool {

std::string card_text_to_utf8(std::string_view cp437_text);

// `replaced` counts the characters code page 437 lacks, which become '?'.
std::string utf8_to_card_text(std::string_view utf8_text, std::size_t& replaced);

}  // namespace qs::cfdtool

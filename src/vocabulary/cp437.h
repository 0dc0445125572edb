// Code page 437, the PC's character set, and its Unicode equivalents. The screens keep CP437
// bytes in their cells; the terminal backend shows them as Unicode and turns typed Unicode
// characters back into CP437 bytes; export and cfdtool convert card texts with the same table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs::cp437 {

// The Unicode code point a CP437 byte shows as on screen (0 shows as a blank, control bytes as
// the PC's glyphs: 1 is a smiley, 16 the right-pointing triangle, ...).
char32_t to_unicode(std::uint8_t byte);

// The CP437 byte for a Unicode code point, when code page 437 has it.
std::optional<std::uint8_t> from_unicode(char32_t cp);

// The near letters, as CP437 bytes, for a character code page 437 lacks: a letter without the
// mark it lacks (ł l, ř r, ő ö, Ã A), a ligature or a letter spelled out (œ oe, Þ Th), the
// typographic quotes and dashes as plain ones (’ ', “ ", – -), … as "...", € as EUR, a
// combining accent as nothing (the letter before it stays); nothing where there is none. The imports take them in place of "?".
std::optional<std::string> near_letters(char32_t cp);

// A CP437 text as UTF-8 (for files and terminals) and back; characters CP437 lacks are replaced
// by '?' on the way in.
std::string to_utf8(std::string_view cp437_text);
std::string from_utf8(std::string_view utf8_text);

// Whether a text from a file is UTF-8 (as Linux writes text) rather than the PC's own bytes:
// well-formed UTF-8 with at least one character beyond ASCII. The PC's letters on their own
// (é is the lone byte 0x82) do not form UTF-8, so a PC text is almost never taken for one.
bool is_utf8_text(std::string_view text);

// A text read from a file, in the PC's letters: a UTF-8 text (is_utf8_text) without its byte
// order mark, each character turned into its PC letter, and one the PC lacks, or has only as the
// glyph of a control byte (an arrow is the end byte 0x1A there), into "?". Nothing for any other
// text, which is the PC's own and is taken as it stands. The typewriter's GET and the documents
// of the list operations read texts written on Linux through it.
std::optional<std::string> pc_text_of_utf8(std::string_view text);

// Whether a byte above 127 is one a user types as part of a text: the accented letters, the
// currency signs and the Spanish and French punctuation and fractions (0x80 to 0xAF), and ß,
// µ and the Greek letters (0xE0 to 0xEF). The box lines, blocks and mathematical signs are
// drawn, not typed.
constexpr bool is_typed_character(std::uint8_t byte) {
  return (byte >= 0x80 && byte <= 0xAF) || (byte >= 0xE0 && byte <= 0xEF);
}

// A character as the terminal delivers it typed: its CP437 byte, or nothing when code page 437
// lacks it or has it only as the glyph of a control byte (such a character is refused with the
// bell). typed_characters does it for each character of a text (ASCII passes as it is), as the
// key scripts of the headless machine type it.
std::optional<std::uint8_t> typed_byte(char32_t cp);
std::vector<std::optional<std::uint8_t>> typed_characters(std::string_view utf8_text);

// Appends the UTF-8 form of one code point.
void append_utf8(std::string& out, char32_t cp);

}  // namespace qs::cp437

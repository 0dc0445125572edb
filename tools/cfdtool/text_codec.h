// Card texts to and from UTF-8, other character sets to UTF-8, and outside text made safe to
// quote in a message. Cards hold code page 437 bytes; files for other programs hold UTF-8.
// Printable bytes become their Unicode characters (0x82 is é); the control bytes, which no card
// should hold but a damaged one may, become the PC's glyphs for them, so that no output line is
// ever broken by a stray carriage return and every byte comes back on the way in. On the way in
// a raw line break, tab or other control character of the outside text becomes a blank, since a
// card holds single lines (a label would print it as a line of its own). Character sets other
// than UTF-8 go through the C library's iconv. Used by the CSV and vCard conversions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs::cfdtool {

std::string card_text_to_utf8(std::string_view cp437_text);

// An outside text on its way onto a card, with what had to change.
struct CardTextIn {
  std::string text;          // code page 437
  std::size_t lacking = 0;   // characters code page 437 lacks and has nothing near to, now '?'
  // Characters code page 437 lacks, each with the near one it has that took its place (ł l,
  // ř r, ’ ', “ ": cp437::near_letters), once each in the order met.
  std::vector<std::pair<std::string, std::string>> near;
  std::size_t not_utf8 = 0;  // bytes that are not UTF-8, now '?'
  std::size_t blanked = 0;   // line breaks (CR LF counts once), tabs and control characters, now blanks
};
CardTextIn utf8_to_card_text(std::string_view utf8_text);


// The warnings a CardTextIn calls for, each beginning with `what` ("line 5: address: "); with
// bytes that are not UTF-8 comes the hint about --charset.
std::vector<std::string> card_text_warnings(const CardTextIn& in, const std::string& what);

// True when iconv can read the character set (any name iconv knows: ISO-8859-1, windows-1252,
// CP850, UTF-16, ...).
bool charset_known(std::string_view charset);

// `bytes` in `charset` as UTF-8. Nothing when iconv does not know the set; a byte sequence the
// set does not have becomes '?' and is counted in `bad`.
std::optional<std::string> charset_to_utf8(std::string_view charset, std::string_view bytes, std::size_t& bad);

// The byte order mark of UTF-8 or UTF-16 (either byte order) begins the input.
bool has_byte_order_mark(std::string_view input);
// The whole input as UTF-8 without a byte order mark: UTF-16 when it begins with its byte order
// mark, else the text as it stands.
std::string input_as_utf8(std::string_view input);

// Outside text quoted in a warning: control characters are written as \r, \n, \t or \xNN (and
// C1 controls as \u0085), bytes that are not UTF-8 as \xNN, so a message never carries raw
// control bytes to the terminal.
std::string message_text(std::string_view utf8_text);

}  // namespace qs::cfdtool

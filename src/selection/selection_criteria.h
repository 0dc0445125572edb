// The selection criteria record: which cards take part in a print or export run, filled by the
// "DEFINING FILE SEARCH CRITERIA" dialogue and read by the card test. QSETLIST keeps one for its
// whole run, so a second run starts with the answers of the first; the card editor's review keeps
// its own. ZIP codes and telephone numbers are held packed as in the card, so that the tests
// compare them byte by byte as the card files store them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qs::listops {

// Bits of the selection control. 0 means ALL ENTRIES; the upper four bits choose the field search.
namespace selection {
inline constexpr std::uint8_t kRefNr = 0x01;
inline constexpr std::uint8_t kDate = 0x02;
inline constexpr std::uint8_t kPhone = 0x04;
inline constexpr std::uint8_t kFieldRange = 0x10;
inline constexpr std::uint8_t kWildcard = 0x20;
inline constexpr std::uint8_t kExact = 0x40;
inline constexpr std::uint8_t kApproximate = 0x80;
inline constexpr std::uint8_t kFieldSearch = 0xF0;
}  // namespace selection

// Bits of the control fields: the card fields a field search looks at.
namespace control_field {
inline constexpr std::uint8_t kAddress = 0x01;
inline constexpr std::uint8_t kLastName = 0x02;
inline constexpr std::uint8_t kFirstName = 0x04;
inline constexpr std::uint8_t kCompany = 0x08;
inline constexpr std::uint8_t kCity = 0x10;
inline constexpr std::uint8_t kState = 0x20;
inline constexpr std::uint8_t kComments = 0x40;
inline constexpr std::uint8_t kTitle = 0x80;
inline constexpr std::uint8_t kAllFields = 0x7F;  // every field but the title
}  // namespace control_field

// Bits of the date fields a date range applies to.
namespace date_field {
inline constexpr std::uint8_t kDate1 = 0x01;
inline constexpr std::uint8_t kDate2 = 0x02;
inline constexpr std::uint8_t kUpdate = 0x04;
}  // namespace date_field

inline constexpr std::size_t kPatternMax = 31;

using PackedNumber = std::array<std::uint8_t, 5>;

struct SelectionCriteria {
  PackedNumber low_zip{};
  PackedNumber high_zip{0x09, 0x99, 0x99, 0x99, 0x99};
  std::uint8_t control = 0;
  std::uint8_t fields = 0;
  std::uint8_t dates = 0;
  std::uint16_t low_ref = 0;
  std::uint16_t high_ref = 0;
  PackedNumber low_phone{};
  PackedNumber high_phone{};
  std::uint16_t low_date = 0;
  std::uint16_t high_date = 0;
  // The normalised pattern; for a field range its two letters. Bit i of `wildcard` marks
  // position i as the wildcard mark, which matches any one character.
  std::string pattern;
  std::uint32_t wildcard = 0;

  // The record as the program starts it: all zeros, the high ZIP bound all nines.
  void clear() { *this = SelectionCriteria{}; }
};

// Drops blanks, commas and periods and upper-cases a to z and the PC's small accented letters
// that have a capital (ü to Ü, é to É, ñ to Ñ, ...): the form in which fields and patterns are
// compared. Writes into `out` (at least text.size() bytes) and returns the length.
std::size_t normalise(std::string_view text, char* out);
std::string normalise(std::string_view text);

// Stores a typed pattern for the chosen field search: normalised, and for a WILDCARD MATCH every
// "?" turned into the wildcard mark.
void store_pattern(SelectionCriteria& c, std::string_view typed);
// The stored pattern as the dialogue shows it again (the wildcard mark as "?").
std::string pattern_display(const SelectionCriteria& c);

// A field range as typed: a letter, "..", a letter, the second not before the first (case
// blind). Returns false for anything else.
bool valid_field_range(std::string_view typed);

}  // namespace qs::listops

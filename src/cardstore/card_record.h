// CardRecord: the 160-byte card every name and address is kept in, the same bytes in memory and
// on disk. Packed-decimal ZIP code (nine digits) and telephone (ten digits), three dates as day
// numbers, the Reference Nr, nine length-prefixed strings in a 141-byte text area, and the card
// state byte. The card editor, the list operations and the saving of changes all work on cards
// in place in their block buffers through these helpers.
//
// Layout (offsets in bytes, numbers little-endian):
//   0  ZIP code, 5 bytes: 0x0d, then digit pairs, high nibble first (d1; d2 d3; d4 d5; d6 d7; d8 d9)
//   5  telephone, 5 bytes: ten digits, high nibble first
//   10 date of last update, u16 day number
//   12 text area, 141 bytes: title, last name, first name, middle, company, street, city, state,
//      comments, each a length byte and that many characters; bytes after the ninth string are
//      not part of the card's value
//   153 date 1, 155 date 2 (u16 day numbers); 157 Reference Nr (u16); 159 card state byte
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vocabulary/le_bytes.h"

namespace qs::cardstore {

// Card state byte: on disk always CARD_STORED; the editor's buffers and the holding file carry
// the other two.
inline constexpr std::uint8_t CARD_STORED = 0;
inline constexpr std::uint8_t CARD_INSERT = 1;
inline constexpr std::uint8_t CARD_DELETE = 0xFF;

inline constexpr std::size_t kCardSize = 160;
inline constexpr std::size_t kTextAreaOffset = 12;
inline constexpr std::size_t kTextAreaSize = 141;  // bytes 12 to 152
inline constexpr std::size_t kTextAreaEnd = kTextAreaOffset + kTextAreaSize;

namespace card_offset {
inline constexpr std::size_t kZip = 0;
inline constexpr std::size_t kPhone = 5;
inline constexpr std::size_t kUpdate = 10;
inline constexpr std::size_t kDate1 = 153;
inline constexpr std::size_t kDate2 = 155;
inline constexpr std::size_t kRefNr = 157;
inline constexpr std::size_t kState = 159;
}  // namespace card_offset

// The nine strings of the text area, in their fixed order.
enum class CardField : std::uint8_t {
  Title, LastName, FirstName, Middle, Company, Street, City, State, Comments
};
inline constexpr int kCardFields = 9;

struct CardRecord {
  std::array<std::uint8_t, kCardSize> bytes{};

  std::span<std::uint8_t, 5> zip() { return std::span<std::uint8_t, 5>(bytes.data() + card_offset::kZip, 5); }
  std::span<const std::uint8_t, 5> zip() const {
    return std::span<const std::uint8_t, 5>(bytes.data() + card_offset::kZip, 5);
  }
  std::span<std::uint8_t, 5> phone() { return std::span<std::uint8_t, 5>(bytes.data() + card_offset::kPhone, 5); }
  std::span<const std::uint8_t, 5> phone() const {
    return std::span<const std::uint8_t, 5>(bytes.data() + card_offset::kPhone, 5);
  }

  std::uint16_t update_date() const { return word(card_offset::kUpdate); }
  void set_update_date(std::uint16_t v) { set_word(card_offset::kUpdate, v); }
  std::uint16_t date1() const { return word(card_offset::kDate1); }
  void set_date1(std::uint16_t v) { set_word(card_offset::kDate1, v); }
  std::uint16_t date2() const { return word(card_offset::kDate2); }
  void set_date2(std::uint16_t v) { set_word(card_offset::kDate2, v); }
  std::uint16_t ref_nr() const { return word(card_offset::kRefNr); }
  void set_ref_nr(std::uint16_t v) { set_word(card_offset::kRefNr, v); }
  std::uint8_t state() const { return bytes[card_offset::kState]; }
  void set_state(std::uint8_t s) { bytes[card_offset::kState] = s; }

  // The first ZIP digit, which chooses the MASTER FILE: the low nibble of byte 0. A damaged
  // nibble above 9 counts as 9, so such a card still has a home (it sorts last there anyway).
  int zip_first_digit() const {
    int d = bytes[card_offset::kZip] & 0x0F;
    return d > 9 ? 9 : d;
  }

  std::uint16_t word(std::size_t at) const { return get_u16(bytes, at); }
  void set_word(std::size_t at, std::uint16_t v) { put_u16(bytes, at, v); }

  friend bool operator==(const CardRecord&, const CardRecord&) = default;
};
static_assert(sizeof(CardRecord) == kCardSize, "a card is 160 bytes on disk and in memory");
static_assert(alignof(CardRecord) == 1, "cards lie back to back in block buffers");

// Where the nine strings of a card lie: offsets into the card and lengths. A damaged length byte
// never leads past the text area: the string is cut at byte 152 and the ones after it are empty.
struct TextSpans {
  std::array<std::uint8_t, kCardFields> offset{};
  std::array<std::uint8_t, kCardFields> length{};
};
TextSpans locate_strings(const CardRecord& card);

// The nine strings as separate texts (PC character set bytes).
struct CardText {
  std::array<std::string, kCardFields> fields;
  std::string& operator[](CardField f) { return fields[static_cast<int>(f)]; }
  const std::string& operator[](CardField f) const { return fields[static_cast<int>(f)]; }
  // Nine length bytes plus all characters: what the texts need of the 141-byte text area.
  std::size_t packed_size() const;
  friend bool operator==(const CardText&, const CardText&) = default;
};

CardText unpack_text(const CardRecord& card);
std::string_view field_text(const CardRecord& card, CardField f);

enum class [[nodiscard]] PackResult { Ok, TooLong };
// Writes the nine strings from byte 12. A set of texts that needs more than the 141 bytes of the
// text area is refused with TooLong and the card is left as it was: nothing is ever written past
// byte 152.
PackResult pack_text(CardRecord& card, const CardText& text);

// ZIP code "12345-6789" (ten characters) and telephone "(123) 456-7890" (fourteen).
std::string zip_to_text(const CardRecord& card);
std::string phone_to_text(const CardRecord& card);
// From typed or imported text: the digits are taken in order, anything else is skipped. A ZIP
// needs 5 digits (extension 0000) or 9; a telephone 10, or 7 (area code 000). Anything else
// returns false and leaves the card unchanged.
bool text_to_zip(std::string_view text, CardRecord& card);
bool text_to_phone(std::string_view text, CardRecord& card);

// The template a new entry starts from.
CardRecord blank_card();

// Makes the packed ZIP code and telephone valid: every nibble above 9 (a character that was no
// digit, taken by its low four bits) becomes 0, and so does the unused high nibble of the ZIP's
// first byte. True when anything had to be changed.
bool clear_damaged_digits(CardRecord& card);
// Whether the ZIP code holds anything but nine packed digits (a damaged card).
bool has_damaged_zip(const CardRecord& card);
// What is wrong with a card read from a card file, in the order a report names it: a card state
// byte other than 0, packed ZIP or telephone digits that are no digits, nine text fields that run
// past the 141-byte text area, a Reference Nr above 9999. Every reader of card files uses it to
// name the damaged cards it meets; the card itself is carried on as it is.
enum class CardDamage : std::uint8_t { None, State, Zip, Phone, TextArea, RefNr };
CardDamage card_damage(const CardRecord& card);
// The same without the card state byte, for readers that set it themselves.
CardDamage card_content_damage(const CardRecord& card);
inline constexpr std::uint16_t kBlankCardUpdateDate = 31685;  // 1 October 1986

}  // namespace qs::cardstore

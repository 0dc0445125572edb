/*
 * Translates between a card's packed bytes and readable text, and tests cards for bytes that break
 * the packing. The nine strings lie end to end, each behind a length byte, so none has a fixed
 * place: readers find them through locate_strings, and pack_text lays all nine down again. ZIP
 * code and telephone hold one digit per nibble in five bytes. Reading tolerates damage by cutting
 * strings and showing bad digits as question marks, while the damage tests report it and
 * clear_damaged_digits zeroes the bad digits.
 */
#include "cardstore/card_record.h"

#include <algorithm>

namespace qs::cardstore {

TextSpans locate_strings(const CardRecord& card) {
  TextSpans t;
  std::size_t at = kTextAreaOffset;
  int i = 0;
  // Sound cards: one step per string.
  for (; i < kCardFields; ++i) {
    std::size_t len = card.bytes[at];
    // Leaves i and at on the string that does not fit, so that the second loop takes up the same
    // one and cuts it.
    if (at + 1 + len > kTextAreaEnd) break;
    t.offset[i] = static_cast<std::uint8_t>(at + 1);
    t.length[i] = static_cast<std::uint8_t>(len);
    at += 1 + len;
    if (at >= kTextAreaEnd) {
      // The break skips the loop's own increment; without this step the string just stored would
      // be overwritten as empty.
      ++i;
      break;
    }
  }
  // A string that runs past byte 152 is cut there; the ones after it are empty.
  for (; i < kCardFields; ++i) {
    if (at >= kTextAreaEnd) {
      t.offset[i] = static_cast<std::uint8_t>(kTextAreaEnd);
      t.length[i] = 0;
      continue;
    }
    std::size_t start = at + 1;
    // Since at is below the end here, start is at most the end and the subtraction cannot wrap; a
    // length byte in the last position gives an empty string.
    std::size_t len = std::min<std::size_t>(card.bytes[at], kTextAreaEnd - start);
    t.offset[i] = static_cast<std::uint8_t>(start);
    t.length[i] = static_cast<std::uint8_t>(len);
    at = start + len;
  }
  return t;
}

// The view points into the card's own bytes, so it lasts no longer than the card and changes with
// it.
std::string_view field_text(const CardRecord& card, CardField f) {
  TextSpans t = locate_strings(card);
  int i = static_cast<int>(f);
  return std::string_view(reinterpret_cast<const char*>(card.bytes.data()) + t.offset[i], t.length[i]);
}

std::size_t CardText::packed_size() const {
  std::size_t n = kCardFields;
  for (const auto& f : fields) n += f.size();
  return n;
}

CardText unpack_text(const CardRecord& card) {
  TextSpans t = locate_strings(card);
  CardText text;
  for (int i = 0; i < kCardFields; ++i) {
    text.fields[i].assign(reinterpret_cast<const char*>(card.bytes.data()) + t.offset[i], t.length[i]);
  }
  return text;
}

PackResult pack_text(CardRecord& card, const CardText& text) {
  // Tested before the first write, so a refused text leaves the card as it was. It also keeps each
  // length within its one byte.
  if (text.packed_size() > kTextAreaSize) return PackResult::TooLong;
  std::size_t at = kTextAreaOffset;
  for (const auto& f : text.fields) {
    card.bytes[at++] = static_cast<std::uint8_t>(f.size());
    std::copy(f.begin(), f.end(), card.bytes.begin() + static_cast<std::ptrdiff_t>(at));
    at += f.size();
  }
  return PackResult::Ok;
}

namespace {

// A nibble above 9 is no digit and shows as a question mark.
char digit_char(int nibble) { return "0123456789??????"[nibble & 0x0F]; }

// The digits of a packed field, high nibble first, from nibble `first`.
std::string nibbles(std::span<const std::uint8_t, 5> b, int first) {
  std::string out;
  for (int n = first; n < 10; ++n) {
    std::uint8_t byte = b[n / 2];
    out += digit_char(n % 2 == 0 ? byte >> 4 : byte & 0x0F);
  }
  return out;
}

void put_nibbles(std::span<std::uint8_t, 5> b, int first, std::string_view digits) {
  // Clearing first leaves zero in the nibbles not written, such as the one before a ZIP code. From
  // nibble 1, "123450000" becomes the bytes 01 23 45 00 00 in hexadecimal.
  std::fill(b.begin(), b.end(), 0);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    int n = first + static_cast<int>(i);
    std::uint8_t d = static_cast<std::uint8_t>(digits[i] - '0');
    b[n / 2] = static_cast<std::uint8_t>(n % 2 == 0 ? (b[n / 2] & 0x0F) | (d << 4) : (b[n / 2] & 0xF0) | d);
  }
}

std::string digits_of(std::string_view text) {
  std::string d;
  for (char c : text) {
    if (c >= '0' && c <= '9') d += c;
  }
  return d;
}

}  // namespace

std::string zip_to_text(const CardRecord& card) {
  std::string d = nibbles(card.zip(), 1);  // nine digits after the leading zero nibble
  return d.substr(0, 5) + "-" + d.substr(5);
}

std::string phone_to_text(const CardRecord& card) {
  std::string d = nibbles(card.phone(), 0);
  return "(" + d.substr(0, 3) + ") " + d.substr(3, 3) + "-" + d.substr(6);
}

// Everything but digits is ignored, so "12345-6789" and "123456789" pack alike. Any count but 5 or
// 9 fails and leaves the card unchanged.
bool text_to_zip(std::string_view text, CardRecord& card) {
  std::string d = digits_of(text);
  if (d.size() == 5) d += "0000";
  if (d.size() != 9) return false;
  put_nibbles(card.zip(), 1, d);
  return true;
}

bool text_to_phone(std::string_view text, CardRecord& card) {
  std::string d = digits_of(text);
  // A number without an area code gets 000: "555-0100" is later shown as "(000) 555-0100".
  if (d.size() == 7) d = "000" + d;
  if (d.size() != 10) return false;
  put_nibbles(card.phone(), 0, d);
  return true;
}

CardRecord blank_card() {
  CardRecord c;
  c.set_update_date(kBlankCardUpdateDate);
  CardText t;
  t[CardField::LastName] = "Last name";
  t[CardField::FirstName] = "First name";
  t[CardField::Company] = "COMPANY NAME";
  t[CardField::Street] = "Address";
  t[CardField::City] = "City";
  t[CardField::State] = "ST";
  (void)pack_text(c, t);  // a few short words: they fit
  return c;
}

bool has_damaged_zip(const CardRecord& card) {
  const auto z = card.zip();
  // One comparison covers both nibbles: a high nibble other than 0 makes the byte at least 16, and
  // a bad low one makes it 10 to 15.
  if (z[0] > 9) return true;
  for (std::size_t i = 1; i < z.size(); ++i) {
    if ((z[i] >> 4) > 9 || (z[i] & 0x0F) > 9) return true;
  }
  return false;
}

namespace {

bool packed_digits_sound(std::span<const std::uint8_t, 5> packed, bool zip) {
  for (std::size_t i = 0; i < packed.size(); ++i) {
    const int hi = packed[i] >> 4, lo = packed[i] & 0x0F;
    if (lo > 9 || hi > 9 || (zip && i == 0 && hi != 0)) return false;
  }
  return true;
}

// Whether the nine length bytes and their texts fit the text area.
bool text_area_sound(const CardRecord& card) {
  std::size_t at = kTextAreaOffset;
  for (int f = 0; f < kCardFields; ++f) {
    // Keeps the walk from reading a length byte beyond the area. A card whose area is used up
    // before the ninth string counts as damaged, though locate_strings reads the rest as empty.
    if (at >= kTextAreaEnd) return false;
    at += 1 + card.bytes[at];
  }
  return at <= kTextAreaEnd;
}

}  // namespace

// Reports only the first damage found, in the order of the tests. The state byte is left out, so
// cards marked as pending changes can be tested too.
CardDamage card_content_damage(const CardRecord& card) {
  if (!packed_digits_sound(card.zip(), true)) return CardDamage::Zip;
  if (!packed_digits_sound(card.phone(), false)) return CardDamage::Phone;
  if (!text_area_sound(card)) return CardDamage::TextArea;
  if (card.ref_nr() > 9999) return CardDamage::RefNr;
  return CardDamage::None;
}

CardDamage card_damage(const CardRecord& card) {
  if (card.state() != CARD_STORED) return CardDamage::State;
  return card_content_damage(card);
}

bool clear_damaged_digits(CardRecord& card) {
  bool changed = false;
  auto clear = [&](std::span<std::uint8_t, 5> b, bool zip) {
    for (std::size_t i = 0; i < b.size(); ++i) {
      std::uint8_t hi = b[i] >> 4, lo = b[i] & 0x0F;
      // Each nibble is judged alone, so good digits survive beside bad ones: 1A in hexadecimal
      // becomes 10, except in the first ZIP byte, where it becomes 00.
      if (hi > 9 || (zip && i == 0 && hi != 0)) hi = 0;
      if (lo > 9) lo = 0;
      const auto fixed = static_cast<std::uint8_t>(hi << 4 | lo);
      if (fixed != b[i]) changed = true;
      b[i] = fixed;
    }
  };
  clear(card.zip(), true);
  clear(card.phone(), false);
  return changed;
}

}  // namespace qs::cardstore

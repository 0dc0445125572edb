#include "selection/card_test.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "selection/field_tests.h"

namespace qs::listops {
namespace {

using cardstore::CardField;
using cardstore::CardRecord;

// Control-field bits in their order, with the card field each stands for.
struct ControlFieldMap {
  std::uint8_t bit;
  CardField field;
};
constexpr ControlFieldMap kControlFields[] = {
    {control_field::kAddress, CardField::Street},   {control_field::kLastName, CardField::LastName},
    {control_field::kFirstName, CardField::FirstName}, {control_field::kCompany, CardField::Company},
    {control_field::kCity, CardField::City},         {control_field::kState, CardField::State},
    {control_field::kComments, CardField::Comments}, {control_field::kTitle, CardField::Title},
};

bool between(std::uint16_t v, std::uint16_t low, std::uint16_t high) { return v >= low && v <= high; }

bool date_range_test(const CardRecord& card, const SelectionCriteria& c) {
  if ((c.dates & date_field::kDate1) && !between(card.date1(), c.low_date, c.high_date)) return false;
  if ((c.dates & date_field::kDate2) && !between(card.date2(), c.low_date, c.high_date)) return false;
  if ((c.dates & date_field::kUpdate) && !between(card.update_date(), c.low_date, c.high_date)) return false;
  return true;
}

bool field_test(std::string_view f, const SelectionCriteria& c) {
  if (f.empty()) return false;
  if (c.control & (selection::kWildcard | selection::kExact)) return field_contains(f, c.pattern, c.wildcard);
  if (c.control & selection::kApproximate) return field_approximate(f, c.pattern);
  // A field range: its two letters.
  if (c.pattern.size() < 2) return false;
  return field_in_range(f, c.pattern[0], c.pattern[1]);
}

// For each character, the bytes of a field that become it when the field is normalised: a
// field can only hold a pattern when it holds one of the bytes of the pattern's characters. Taken
// from normalise() itself, so that it always follows the rule of case and of the characters left
// out.
struct ByteSets {
  std::uint8_t becomes[256][256] = {};
  ByteSets() {
    for (int b = 0; b < 256; ++b) {
      const char in = static_cast<char>(b);
      char out[cardstore::kTextAreaSize];
      if (normalise(std::string_view(&in, 1), out) == 1) becomes[static_cast<std::uint8_t>(out[0])][b] = 1;
    }
  }
};
const ByteSets& byte_sets() {
  static const ByteSets sets;
  return sets;
}

// The pattern character a containment search looks for first: one that is not a wildcard,
// the least common in names where there is a choice; -1 when every character is a wildcard.
int key_character(const SelectionCriteria& c) {
  // How common a character is in names: the higher, the rarer.
  static constexpr auto kRank = [] {
    std::array<std::uint8_t, 256> r{};
    r.fill(9);
    const char* common = "EAIONRSTL";
    for (std::uint8_t i = 0; common[i] != 0; ++i) r[static_cast<std::uint8_t>(common[i])] = i;
    return r;
  }();
  int best = -1;
  std::size_t best_rank = 0;
  for (std::size_t i = 0; i < c.pattern.size(); ++i) {
    if ((c.wildcard >> i) & 1u) continue;
    const std::size_t rank = kRank[static_cast<std::uint8_t>(c.pattern[i])];
    if (best < 0 || rank > best_rank) {
      best = static_cast<int>(i);
      best_rank = rank;
    }
  }
  return best;
}

// Where field k lies on a sound card, found without the fields after it; false on a card whose
// strings run past the text area (locate_strings() then says how it is read).
bool sound_span(const CardRecord& card, int k, std::size_t& offset, std::size_t& length) {
  std::size_t at = cardstore::kTextAreaOffset;
  for (int i = 0;; ++i) {
    const std::size_t len = card.bytes[at];
    if (at + 1 + len > cardstore::kTextAreaEnd) return false;
    if (i == k) {
      offset = at + 1;
      length = len;
      return true;
    }
    at += 1 + len;
    if (at >= cardstore::kTextAreaEnd) return false;
  }
}

bool field_search(const CardRecord& card, const SelectionCriteria& c) {
  // A containment search first looks for the bytes of one pattern character in the fields as
  // they lie, and normalises a field only when it holds one.
  const std::uint8_t* wanted = nullptr;
  if ((c.control & (selection::kWildcard | selection::kExact)) != 0) {
    const int key = key_character(c);
    if (key >= 0) wanted = byte_sets().becomes[static_cast<std::uint8_t>(c.pattern[static_cast<std::size_t>(key)])];
  }
  const std::uint8_t* bytes = card.bytes.data();
  std::optional<cardstore::TextSpans> spans;
  char work[cardstore::kTextAreaSize];
  for (const ControlFieldMap& m : kControlFields) {
    if ((c.fields & m.bit) == 0) continue;
    const int k = static_cast<int>(m.field);
    std::size_t offset = 0, length = 0;
    if (spans || !sound_span(card, k, offset, length)) {
      if (!spans) spans = cardstore::locate_strings(card);
      offset = spans->offset[k];
      length = spans->length[k];
    }
    if (wanted) {
      bool held = false;
      for (std::size_t i = 0; i < length && !held; ++i) held = wanted[bytes[offset + i]] != 0;
      if (!held) continue;
    }
    std::string_view raw(reinterpret_cast<const char*>(bytes) + offset, length);
    const std::size_t n = normalise(raw, work);
    if (field_test(std::string_view(work, n), c)) return true;
  }
  return false;
}

}  // namespace

int compare_packed(const std::uint8_t* a, const std::uint8_t* b) {
  for (int i = 0; i < 5; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

bool zip_above_high(const CardRecord& card, const SelectionCriteria& c) {
  return compare_packed(card.zip().data(), c.high_zip.data()) > 0;
}

bool card_test(const CardRecord& card, const SelectionCriteria& c) {
  const std::uint8_t* zip = card.zip().data();
  if (compare_packed(zip, c.low_zip.data()) < 0 || compare_packed(zip, c.high_zip.data()) > 0) return false;
  if (c.control == 0) return true;
  if (c.control & selection::kPhone) {
    const std::uint8_t* phone = card.phone().data();
    if (compare_packed(phone, c.low_phone.data()) < 0 || compare_packed(phone, c.high_phone.data()) > 0) return false;
  }
  if ((c.control & selection::kRefNr) && !between(card.ref_nr(), c.low_ref, c.high_ref)) return false;
  if ((c.control & selection::kDate) && !date_range_test(card, c)) return false;
  if (c.control & selection::kFieldSearch) return field_search(card, c);
  return true;
}

}  // namespace qs::listops

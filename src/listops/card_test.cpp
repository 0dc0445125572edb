/*
 * Decides whether a card passes by running fixed-range comparisons first and the text search last,
 * so that a card outside a range is rejected before its strings are located and normalised. The
 * criteria's control bits choose which tests run after the ZIP range, and the tests that run must
 * all pass. Nothing is kept between calls.
 */
#include "listops/card_test.h"

#include <cstring>

#include "listops/field_tests.h"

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

// Both bounds belong to the range; with low above high nothing passes.
bool between(std::uint16_t v, std::uint16_t low, std::uint16_t high) { return v >= low && v <= high; }

// Each marked date must lie in the range, so one outside rejects the card; with no date marked the
// test passes.
bool date_range_test(const CardRecord& card, const SelectionCriteria& c) {
  if ((c.dates & date_field::kDate1) && !between(card.date1(), c.low_date, c.high_date)) return false;
  if ((c.dates & date_field::kDate2) && !between(card.date2(), c.low_date, c.high_date)) return false;
  if ((c.dates & date_field::kUpdate) && !between(card.update_date(), c.low_date, c.high_date)) return false;
  return true;
}

bool field_test(std::string_view f, const SelectionCriteria& c) {
  if (f.empty()) return false;
  // The order settles which test wins when several bits are set: wildcard or exact, then
  // approximate, and the field range when none of them is.
  if (c.control & (selection::kWildcard | selection::kExact)) return field_contains(f, c.pattern, c.wildcard);
  if (c.control & selection::kApproximate) return field_approximate(f, c.pattern);
  // A field range: its two letters.
  if (c.pattern.size() < 2) return false;
  return field_in_range(f, c.pattern[0], c.pattern[1]);
}

// One matching field is enough, unlike the dates; with no field chosen the card fails.
bool field_search(const CardRecord& card, const SelectionCriteria& c) {
  const cardstore::TextSpans spans = cardstore::locate_strings(card);
  // Reused for each field, so the view given to field_test holds only until the next normalise.
  char work[cardstore::kTextAreaSize];
  for (const ControlFieldMap& m : kControlFields) {
    if ((c.fields & m.bit) == 0) continue;
    const int k = static_cast<int>(m.field);
    std::string_view raw(reinterpret_cast<const char*>(card.bytes.data()) + spans.offset[k], spans.length[k]);
    const std::size_t n = normalise(raw, work);
    if (field_test(std::string_view(work, n), c)) return true;
  }
  return false;
}

}  // namespace

// Both pointers need five readable bytes. The first differing byte decides, so 09 99 .. sorts
// below 10 00 ...
int compare_packed(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, 5); }

bool zip_above_high(const CardRecord& card, const SelectionCriteria& c) {
  // Strictly above: a card equal to the high bound is still selected, so a run must not stop
  // there.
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
  // The search result is the final answer, so a test added below this line would be skipped
  // whenever a field search is on.
  if (c.control & selection::kFieldSearch) return field_search(card, c);
  return true;
}

}  // namespace qs::listops

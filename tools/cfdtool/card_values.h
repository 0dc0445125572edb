// The card's number fields as text for other programs, and back: dates as ISO 8601 (YYYY-MM-DD,
// in the suite's calendar, which has a 29 February 1900), the ZIP code as 12345-6789, the
// telephone as (312) 555-1234, the Reference Nr as a plain number. Readers also take the forms
// people type: dates as the card editor reads them (5 JAN 1988, 5-1-88), ZIP codes of 5 or 9
// digits, telephones of 10 or 7 digits or with a leading country code 1. Used by the CSV and
// vCard conversions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cardstore/card_record.h"

namespace qs::cfdtool {

std::string iso_date(std::uint16_t day_number);
// YYYYMMDD, the basic form vCard uses.
std::string iso_date_basic(std::uint16_t day_number);
// ISO (YYYY-MM-DD or YYYYMMDD, a time after it ignored) or the card editor's forms; false when
// the text is no date the card can hold.
bool read_date(std::string_view text, std::uint16_t& day_number);

bool zip_is_zero(const cardstore::CardRecord& c);
bool phone_is_zero(const cardstore::CardRecord& c);
bool read_zip(std::string_view text, cardstore::CardRecord& c);
bool read_phone(std::string_view text, cardstore::CardRecord& c);
// 0 to 9999, digits only (blanks around them allowed).
bool read_ref_nr(std::string_view text, std::uint16_t& ref);

}  // namespace qs::cfdtool

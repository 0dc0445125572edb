// The card's number fields as text for other programs, and back: dates as ISO 8601 (YYYY-MM-DD,
// in the suite's calendar, which has a 29 February 1900), the ZIP code as 12345-6789, the
// telephone as (312) 555-1234, the Reference Nr as a plain number. Readers also take the forms
// people type: dates with the month in letters (5 JAN 1988) or as three numbers whose order is
// known, ZIP codes of 5 or 9 digits, telephones of 10 or 7 digits or with a leading country
// code 1. Used by the CSV and vCard conversions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cardstore/card_record.h"

namespace qs::cfdtool {

std::string iso_date(std::uint16_t day_number);
// YYYYMMDD, the basic form vCard uses.
std::string iso_date_basic(std::uint16_t day_number);

// How a date of three numbers is read: 1/5/1988 is 1 May in dmy and 5 January in mdy.
enum class DateOrder { Unknown, DayMonthYear, MonthDayYear, YearMonthDay };
// "dmy", "mdy" or "ymd".
std::optional<DateOrder> date_order_named(std::string_view name);

struct DateRead {
  enum Result { Ok, NotADate, Ambiguous } result = NotADate;
  std::uint16_t day_number = 0;
  // For Ambiguous: the readings, e.g. "1 May 1988 (dmy) or 5 January 1988 (mdy)", and the
  // orders that give them ("dmy or mdy").
  std::string readings, orders;
};

// ISO 8601 (YYYY-MM-DD or YYYYMMDD, a time after it ignored) always; a month named in letters
// (5 JAN 1988, Jan 5, 1988) as the card editor reads it; three numbers in the order given, or
// with the order Unknown only when every order that reads them gives the same date (13/1/1988,
// 5/5/1988, 1988/1/5), otherwise Ambiguous. A first number of four digits is always the year.
// Two-digit years are 19xx, as in the card editor.
DateRead read_date(std::string_view text, DateOrder order);

bool zip_is_zero(const cardstore::CardRecord& c);
bool phone_is_zero(const cardstore::CardRecord& c);
bool read_zip(std::string_view text, cardstore::CardRecord& c);
bool read_phone(std::string_view text, cardstore::CardRecord& c);
// An address's country where a card can hold it: none given, or the United States in one of
// its usual names (US, U.S.A., United States, United States of America, any letter case).
bool united_states(std::string_view country);
// 0 to 9999, digits only (blanks around them allowed).
bool read_ref_nr(std::string_view text, std::uint16_t& ref);

}  // namespace qs::cfdtool

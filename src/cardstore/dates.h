// Dates: day numbers (an unsigned 16-bit count of days, 0 being 1 January 1900), their
// conversion from and to year, month and day, the parser for typed dates, the text forms dates
// are shown and printed in, and today. The calendar counts every year divisible by 4 as a leap
// year, 1900 included; the last day number, 65535, is 5 June 2079. Cards carry three dates;
// the card editor, selection, printing, form letters, import and export use these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace qs::cardstore {

inline constexpr std::uint16_t kLastDayNumber = 65535;  // 5 June 2079

// Year as years since 1900 (0 to 179), month 1 to 12, day 1 to 31.
struct CalendarDate {
  int year = 0;
  int month = 1;
  int day = 1;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Days before year y: 365.25 y rounded up.
std::uint32_t days_before_year(int y);
// The day number of (y, m, d); a month of 0 or less is December of the year before, one above 12
// January of the year after. The result may pass 65535 for days after 5 June 2079.
std::uint32_t day_number_from_calendar(int y, int m, int d);
CalendarDate calendar_from_day_number(std::uint16_t n);

// A typed date (at most 17 characters are looked at): day, month (digits or a name of 3 to 9
// letters) and year (two digits meaning 19xx, or four from 1900 to 2079), separated by blanks,
// "-", "/", ",", "." or backslash. False for anything else, and for days after 5 June 2079,
// which do not fit in a day number; `day_number` is then left as it was.
bool parse_date(std::string_view text, std::uint16_t& day_number);

// "January 05, 1988".
std::string date_full_text(std::uint16_t n);
// "05 JAN 1988" (eleven characters).
std::string date_short_text(std::uint16_t n);
// "JAN 05, 1988".
std::string date_month_first_text(std::uint16_t n);

// Today from the machine's date; a date after 5 June 2079 gives 65535, one before 1900 gives 0.
std::uint16_t today(Machine& m);

}  // namespace qs::cardstore

/*
 * Converts dates both ways through one running day count: days before the year, plus the month's
 * start from a table, plus the day, undone by dividing by the mean year of 365.25 days. Typed text
 * is split into three tokens, each checked by itself, before the same count is computed from them.
 * Years are held as offsets from 1900, which is added back only when text is made. No state is
 * kept between calls.
 */
#include "cardstore/dates.h"

#include <array>
#include <cstdio>

#include "vocabulary/ascii.h"

namespace qs::cardstore {
namespace {

// Days of the year before each month, indexed by month - 1. The common-year table serves the way
// to a day number, the leap-year one the way back.
constexpr std::array<int, 12> kMonthStart = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::array<int, 12> kLeapMonthStart = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
// The trailing blank belongs to each name, so the text forms append the next part directly.
constexpr std::array<const char*, 12> kMonthName = {"January ", "February ", "March ",     "April ",
                                                    "May ",     "June ",     "July ",      "August ",
                                                    "September ", "October ", "November ", "December "};
constexpr std::array<const char*, 12> kMonthAbbrev = {"JAN ", "FEB ", "MAR ", "APR ", "MAY ", "JUN ",
                                                      "JUL ", "AUG ", "SEP ", "OCT ", "NOV ", "DEC "};

bool is_separator(char c) { return c == ' ' || c == '-' || c == '/' || c == ',' || c == '.' || c == '\\'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Has no overflow check: parse_date passes at most nine characters, which fit an int. After a
// failure value may hold a partial number.
bool all_digits(std::string_view s, int& value) {
  if (s.empty()) return false;
  value = 0;
  for (char c : s) {
    if (!is_digit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The month a name stands for by its deciding letters, or 0.
int month_of_name(std::string_view s) {
  if (s.size() < 3 || s.size() > 9) return 0;
  char a = ascii_upper(s[0]), b = ascii_upper(s[1]), c = ascii_upper(s[2]);
  switch (a) {
    case 'A': return b == 'P' ? 4 : (b == 'U' ? 8 : 0);
    case 'D': return 12;
    case 'F': return 2;
    case 'J':
      if (b == 'A') return 1;
      if (b == 'U') return c == 'N' ? 6 : (c == 'L' ? 7 : 0);
      return 0;
    case 'M': return c == 'R' ? 3 : (c == 'Y' ? 5 : 0);
    case 'N': return 11;
    case 'O': return 10;
    case 'S': return 9;
    default: return 0;
  }
}

std::string two_digits(int v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02d", v % 100);
  return b;
}

}  // namespace

// Works in hundredths of a day to stay in integers: year 1 gives 36525, so 365 rounded up to 366,
// the length of leap year 0; year 4 gives exactly 1461.
std::uint32_t days_before_year(int y) {
  std::uint32_t p = static_cast<std::uint32_t>(y) * 36525u;
  return p / 100 + (p % 100 != 0 ? 1 : 0);
}

// 5 January 1988 is 32142 + 0 + 5 - 1 = 32146.
std::uint32_t day_number_from_calendar(int y, int m, int d) {
  if (m <= 0) {
    m = 12;
    --y;
  } else if (m > 12) {
    m = 1;
    ++y;
  }
  if (y < 0) return 0;
  std::uint32_t n = days_before_year(y) + static_cast<std::uint32_t>(kMonthStart[m - 1]);
  if (y % 4 == 0 && m >= 3) ++n;
  return n + static_cast<std::uint32_t>(d) - 1;
}

// Day 425 gives year 1 and t = 425 - 366 = 59, moved to 60 past the missing 29 February, hence 1
// March.
CalendarDate calendar_from_day_number(std::uint16_t n) {
  int y = static_cast<int>(static_cast<std::uint32_t>(n) * 100u / 36525u);
  int t = static_cast<int>(n - days_before_year(y));
  if (y % 4 != 0 && t > 58) ++t;  // a non-leap year uses the leap-year month starts
  int m = 12;
  while (m > 1 && kLeapMonthStart[m - 1] > t) --m;
  return CalendarDate{y, m, t - kLeapMonthStart[m - 1] + 1};
}

bool parse_date(std::string_view text, std::uint16_t& day_number) {
  text = text.substr(0, 17);
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == 0x0F)) ++i;
  std::string_view tokens[3];
  int count = 0;
  for (;;) {
    std::size_t start = i;
    while (i < text.size() && !is_separator(text[i])) ++i;
    if (count == 3) return false;  // a fourth token
    // Only blanks after a separator are skipped, so "5 - JAN 88" yields an empty token and is
    // refused below.
    tokens[count++] = text.substr(start, i - start);
    if (i == text.size()) break;
    char sep = text[i++];
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) {
      if (sep == ' ') break;  // trailing blanks
      return false;           // a separator with nothing after it: an empty token
    }
  }
  if (count != 3) return false;
  for (auto t : tokens) {
    if (t.empty()) return false;
  }
  std::string_view day = tokens[0].substr(0, 2), month = tokens[1].substr(0, 9), year = tokens[2].substr(0, 4);

  int yv = 0;
  if ((year.size() != 2 && year.size() != 4) || !all_digits(year, yv)) return false;
  int y;
  if (yv < 100) y = yv;
  else if (yv >= 1900 && yv <= 2079) y = yv - 1900;
  else return false;

  int m = 0;
  // Reading month[0] relies on the empty-token check above.
  if (is_digit(month[0])) {
    if (!all_digits(month, m) || m < 1 || m > 12) return false;
  } else if ((m = month_of_name(month)) == 0) {
    return false;
  }

  int d = 0;
  if (!all_digits(day, d) || d < 1 || d > 31) return false;
  if (d == 31 && !(m == 1 || m == 3 || m == 5 || m == 7 || m == 8 || m == 10 || m == 12)) return false;
  // Year 0 passes as a leap year: 29 February 1900 is day 59.
  if (m == 2 && (d == 30 || (d == 29 && y % 4 != 0))) return false;

  std::uint32_t n = day_number_from_calendar(y, m, d);
  // The year check lets all of 2079 through, but only days up to 5 June fit: 65380 + 151 + 5 - 1 =
  // 65535.
  if (n > kLastDayNumber) return false;
  day_number = static_cast<std::uint16_t>(n);
  return true;
}

std::string date_full_text(std::uint16_t n) {
  CalendarDate c = calendar_from_day_number(n);
  return std::string(kMonthName[c.month - 1]) + two_digits(c.day) + ", " + std::to_string(c.year + 1900);
}

std::string date_short_text(std::uint16_t n) {
  CalendarDate c = calendar_from_day_number(n);
  return two_digits(c.day) + " " + kMonthAbbrev[c.month - 1] + std::to_string(c.year + 1900);
}

std::string date_month_first_text(std::uint16_t n) {
  CalendarDate c = calendar_from_day_number(n);
  return std::string(kMonthAbbrev[c.month - 1]) + two_digits(c.day) + ", " + std::to_string(c.year + 1900);
}

std::uint16_t today(Machine& m) {
  DosDate d = m.today();
  int y = d.year - 1900;
  if (y < 0) return 0;
  if (y > 179) return kLastDayNumber;
  std::uint32_t n = day_number_from_calendar(y, d.month, d.day);
  // Catches the rest of 2079, which the year test above lets pass.
  return n > kLastDayNumber ? kLastDayNumber : static_cast<std::uint16_t>(n);
}

}  // namespace qs::cardstore

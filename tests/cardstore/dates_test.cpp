/*
 * Checks the conversions between 16-bit day numbers, calendar dates and their text forms, mostly
 * through tables of cases. Day 0 is 1 January 1900 and day 65535 is 5 June 2079, with 1900 counted
 * as a leap year. Many expected values come from day_number_from_calendar itself, so the literal
 * numbers in the tables are what pin the scale independently. A round trip over the whole range
 * then ties the two conversions together.
 */
#include "cardstore/dates.h"

#include <gtest/gtest.h>

#include <optional>

#include "card_fixtures.h"

namespace qs::cardstore {
namespace {

// Takes the full year. The cast would wrap 6 June 2079 from 65536 to 0, so expected dates must not
// lie beyond 5 June 2079.
std::uint16_t dn(int year, int month, int day) {
  return static_cast<std::uint16_t>(day_number_from_calendar(year - 1900, month, day));
}

TEST(Dates, ParseTable) {
  struct Case {
    const char* text;
    // No value means that the text must be refused.
    std::optional<std::uint16_t> want;
  };
  const std::uint16_t sep5_1988 = dn(1988, 9, 5);
  // 1/1/2000 is 100 * 365 days plus 25 leap days, 36525. A two-digit year falls in the 1900s, and
  // "123" as a day counts as 12. "Ma" is refused because it fits both March and May.
  const Case cases[] = {
      {"1-1-1900", 0},
      {"29 FEB 1900", 59},
      {"1 MAR 1900", 60},
      {"1-1-00", 0},
      {"1 jan 1900", 0},
      {"1/1/2000", 36525},
      {"29.2.2000", dn(2000, 2, 29)},
      {"29-2-1999", std::nullopt},
      {"31 APR 88", std::nullopt},
      {"30 feb 88", std::nullopt},
      {"32-1-88", std::nullopt},
      {"0-1-88", std::nullopt},
      {"5-Sept-1988", sep5_1988},
      {"5 SEPTEMBER 88", sep5_1988},
      {"5 9 88", sep5_1988},
      {"5 Ma 88", std::nullopt},
      {"5-1-1899", std::nullopt},
      {"5-1-2080", std::nullopt},
      {"5-1-188", std::nullopt},
      {"123-1-88", dn(1988, 1, 12)},
      {"5--1-88", std::nullopt},
      {"5- 1- 88", dn(1988, 1, 5)},
      {"5 - 1 - 88", std::nullopt},
      {"5-1-88-2", std::nullopt},
      {"5-1-88   ", dn(1988, 1, 5)},
      {"  \x0f" "5,1\\88", dn(1988, 1, 5)},
      {"5 JANUARY 1988", dn(1988, 1, 5)},
      {"5 jaguar 88", dn(1988, 1, 5)},  // letters after the deciding ones are not looked at
      {"5 jux 88", std::nullopt},
      {"5 13 88", std::nullopt},
      {"5 1x 88", std::nullopt},
      {"5-6-2079", 65535},
      {"6-6-2079", std::nullopt},  // past the last day number
      {"31-12-2079", std::nullopt},
      {"5-1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    // The odd starting value shows whether a refused text leaves the output untouched.
    std::uint16_t d = 4321;
    bool ok = parse_date(c.text, d);
    EXPECT_EQ(ok, c.want.has_value()) << c.text;
    EXPECT_EQ(d, c.want.value_or(4321)) << c.text;
  }
}

TEST(Dates, ConversionsAndTextForms) {
  struct Case {
    std::uint16_t n;
    // The year counts from 1900, so 2079 is 179; month and day count from 1.
    CalendarDate cal;
    const char* full;
    const char* shrt;
    const char* month_first;
  };
  const Case cases[] = {
      {0, {0, 1, 1}, "January 01, 1900", "01 JAN 1900", "JAN 01, 1900"},
      {59, {0, 2, 29}, "February 29, 1900", "29 FEB 1900", "FEB 29, 1900"},
      {365, {0, 12, 31}, "December 31, 1900", "31 DEC 1900", "DEC 31, 1900"},
      {366, {1, 1, 1}, "January 01, 1901", "01 JAN 1901", "JAN 01, 1901"},
      {31685, {86, 10, 1}, "October 01, 1986", "01 OCT 1986", "OCT 01, 1986"},
      {dn(1988, 1, 5), {88, 1, 5}, "January 05, 1988", "05 JAN 1988", "JAN 05, 1988"},
      {65535, {179, 6, 5}, "June 05, 2079", "05 JUN 2079", "JUN 05, 2079"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calendar_from_day_number(c.n), c.cal) << c.n;
    EXPECT_EQ(day_number_from_calendar(c.cal.year, c.cal.month, c.cal.day), c.n) << c.n;
    EXPECT_EQ(date_full_text(c.n), c.full);
    EXPECT_EQ(date_short_text(c.n), c.shrt);
    EXPECT_EQ(date_month_first_text(c.n), c.month_first);
  }
  // The leap year 1900 gives 366 days, and three more years give 366 + 3 * 365 = 1461.
  EXPECT_EQ(days_before_year(1), 366u);
  EXPECT_EQ(days_before_year(4), 1461u);
  // Month 0 is December of the year before, month 13 January of the next.
  EXPECT_EQ(day_number_from_calendar(1, 0, 31), 365u);
  EXPECT_EQ(day_number_from_calendar(0, 13, 1), 366u);
  // Every day number converts there and back.
  for (std::uint32_t n = 0; n <= 65535; ++n) {
    // The counter is 32 bits wide because a 16-bit one would wrap after 65535 and never end the
    // loop.
    CalendarDate c = calendar_from_day_number(static_cast<std::uint16_t>(n));
    ASSERT_EQ(day_number_from_calendar(c.year, c.month, c.day), n);
  }
}

TEST(Dates, TodayIsClampedToTheLastDayNumber) {
  test::StoreBench b;
  struct Case {
    const char* setting;
    std::uint16_t want;
  };
  const Case cases[] = {{"1988-01-05", dn(1988, 1, 5)}, {"2079-06-05", 65535}, {"2079-06-06", 65535},
                        {"2150-01-01", 65535}, {"2024-02-29", dn(2024, 2, 29)}};
  for (const auto& c : cases) {
    // The same machine serves every case, so today must follow each change of the setting.
    b.m.set_setting("QUILLSET_TODAY", c.setting);
    EXPECT_EQ(today(b.m), c.want) << c.setting;
  }
}

}  // namespace
}  // namespace qs::cardstore

/*
 * Turns day numbers into date text and reads dates, ZIP codes, telephones and reference numbers
 * back from text typed or exported elsewhere. Each reader trims its input, checks the characters
 * and the digit count, and only then converts, so the small helpers rely on the checks made before
 * them. Dates go through up to three stages: the ISO forms, then three plain numbers tried in the
 * possible orders, then a month in letters handed to parse_date. A refusal is reported through the
 * return value or DateRead::result.
 */
#include "cfdtool/card_values.h"

#include <cstdio>
#include <vector>

#include "cardstore/dates.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

// Takes off blanks and tabs only, so a line break at either end stays and makes the readers refuse
// the value. The result is a view into the caller's text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Empty text counts as not digits, which keeps empty parts from being read as 0.
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Has no check of its own for other characters or overflow: callers pass all_digits text of at
// most four digits.
int number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// The month indexes the table, so callers must test for 1 to 12 first; their range tests do so
// earlier in the same condition.
int days_in_month(int year_since_1900, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year_since_1900 % 4 == 0) return 29;  // the suite's calendar: 1900 too
  return kDays[month - 1];
}

bool read_iso(std::string_view s, std::uint16_t& day_number) {
  std::string_view y, m, d;
  // The length is tested first so that positions 4 and 7 exist.
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
    y = s.substr(0, 4), m = s.substr(5, 2), d = s.substr(8, 2);
    s.remove_prefix(10);
  } else if (s.size() >= 8 && all_digits(s.substr(0, 8))) {
    y = s.substr(0, 4), m = s.substr(4, 2), d = s.substr(6, 2);
    s.remove_prefix(8);
  } else {
    return false;
  }
  // Only a time may follow: 1988-01-05T10:00 passes, while a ninth digit, as in 198801051, is
  // refused.
  if (!s.empty() && s.front() != 'T' && s.front() != ' ') return false;
  // The dashed form was matched only by its dashes, so its parts are still unchecked here.
  if (!all_digits(y) || !all_digits(m) || !all_digits(d)) return false;
  int year = number(y) - 1900, month = number(m), day = number(d);
  if (year < 0 || year > 179 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
  std::uint32_t n = day_number_from_calendar(year, month, day);
  // Compared while still 32 bits wide, because the cast below would cut a larger number down to a
  // wrong date.
  if (n > kLastDayNumber) return false;
  day_number = static_cast<std::uint16_t>(n);
  return true;
}

// Splits a date into its words: letters and digits, separated by blanks with at most one of
// - / . , or backslash among them (5-1-88, 5. 1. 1988, Jan 5, 1988). False for two marks in a
// row (5--1-88) or any other character.
bool date_tokens(std::string_view s, std::vector<std::string_view>& tokens) {
  auto is_word = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t start = i;
    while (i < s.size() && is_word(s[i])) ++i;
    // No word here means that the text begins with a mark, as in -5-1-88.
    if (i == start) return false;
    tokens.push_back(s.substr(start, i - start));
    int marks = 0;
    while (i < s.size() && !is_word(s[i])) {
      char c = s[i++];
      // Blanks do not count as marks, so "5 - 1 - 88" and "5 1 88" both split into three words.
      if (c == ' ' || c == '\t') continue;
      if (c != '-' && c != '/' && c != '.' && c != ',' && c != '\\') return false;
      if (++marks > 1) return false;
    }
  }
  return !tokens.empty();
}

// Year of 2 or 4 digits (two are 19xx), month and day of 1 or 2.
bool numeric_date(std::string_view y, std::string_view m, std::string_view d, std::uint16_t& day_number) {
  if ((y.size() != 2 && y.size() != 4) || m.size() > 2 || d.size() > 2) return false;
  int year = y.size() == 2 ? number(y) : number(y) - 1900, month = number(m), day = number(d);
  if (year < 0 || year > 179 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
  std::uint32_t n = day_number_from_calendar(year, month, day);
  if (n > kLastDayNumber) return false;
  day_number = static_cast<std::uint16_t>(n);
  return true;
}

// "5 January 1988".
std::string spoken_date(std::uint16_t n) {
  static const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
  CalendarDate c = calendar_from_day_number(n);
  return std::to_string(c.day) + " " + kMonths[c.month - 1] + " " + std::to_string(c.year + 1900);
}

}  // namespace

std::string iso_date(std::uint16_t n) {
  CalendarDate c = calendar_from_day_number(n);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year + 1900, c.month, c.day);
  return buf;
}

std::string iso_date_basic(std::uint16_t n) {
  CalendarDate c = calendar_from_day_number(n);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.year + 1900, c.month, c.day);
  return buf;
}

// Exact lower case only. These are the names read_date lists in orders, so a user can give one
// back as the choice.
std::optional<DateOrder> date_order_named(std::string_view name) {
  if (name == "dmy") return DateOrder::DayMonthYear;
  if (name == "mdy") return DateOrder::MonthDayYear;
  if (name == "ymd") return DateOrder::YearMonthDay;
  return std::nullopt;
}

DateRead read_date(std::string_view text, DateOrder order) {
  DateRead r;
  text = trim(text);
  if (read_iso(text, r.day_number)) {
    r.result = DateRead::Ok;
    return r;
  }
  std::vector<std::string_view> tokens;
  if (!date_tokens(text, tokens)) return r;
  // Three numbers are settled inside this block, and never reach parse_date.
  if (tokens.size() == 3 && all_digits(tokens[0]) && all_digits(tokens[1]) && all_digits(tokens[2])) {
    struct Reading {
      DateOrder order;
      const char* name;
      int y, m, d;  // token numbers
    };
    static const Reading kReadings[] = {{DateOrder::DayMonthYear, "dmy", 2, 1, 0},
                                        {DateOrder::MonthDayYear, "mdy", 2, 0, 1},
                                        {DateOrder::YearMonthDay, "ymd", 0, 1, 2}};
    std::vector<std::pair<std::uint16_t, const char*>> found;
    for (const Reading& k : kReadings) {
      bool year_first = tokens[0].size() == 4;  // no day or month has four digits
      // A leading four-digit year allows only ymd, even against the order given. Otherwise Unknown
      // tries all three: 1/5/88 gives 1 May and 5 January, while ymd fails because its year would
      // have one digit.
      if (year_first ? k.order != DateOrder::YearMonthDay : order != DateOrder::Unknown && k.order != order) continue;
      std::uint16_t n = 0;
      if (!numeric_date(tokens[static_cast<std::size_t>(k.y)], tokens[static_cast<std::size_t>(k.m)],
                        tokens[static_cast<std::size_t>(k.d)], n)) {
        continue;
      }
      bool same = false;
      // Compares dates, not orders: 5/5/1988 is the same day in dmy and mdy, so it is kept once
      // and is not ambiguous.
      for (const auto& f : found) same = same || f.first == n;
      if (!same) found.emplace_back(n, k.name);
    }
    if (found.size() == 1) {
      r.result = DateRead::Ok;
      r.day_number = found[0].first;
    } else if (found.size() > 1) {
      r.result = DateRead::Ambiguous;
      for (std::size_t i = 0; i < found.size(); ++i) {
        // 01/05/08 has three readings, so orders becomes "dmy, mdy or ymd".
        const char* joint = i == 0 ? "" : i + 1 == found.size() ? " or " : ", ";
        r.readings += joint + spoken_date(found[i].first) + " (" + found[i].second + ")";
        r.orders += joint + std::string(found[i].second);
      }
    }
    return r;
  }
  // A month in letters: day, month, year as the card editor has them, or the month first.
  std::string editor_form(text);
  // Jan 5, 1988 becomes "5 Jan 1988"; other text goes on unchanged.
  if (tokens.size() == 3 && !all_digits(tokens[0]) && all_digits(tokens[1])) {
    editor_form = std::string(tokens[1]) + " " + std::string(tokens[0]) + " " + std::string(tokens[2]);
  }
  // "30 September 1988" is exactly 17 characters; longer text stays NotADate without being parsed.
  if (editor_form.size() <= 17 && parse_date(editor_form, r.day_number)) r.result = DateRead::Ok;
  return r;
}

// card_to_vcard takes all-zero bytes as no ZIP code and leaves it out.
bool zip_is_zero(const CardRecord& c) {
  for (auto b : c.zip()) {
    if (b) return false;
  }
  return true;
}

bool phone_is_zero(const CardRecord& c) {
  for (auto b : c.phone()) {
    if (b) return false;
  }
  return true;
}

bool read_zip(std::string_view text, CardRecord& c) {
  text = trim(text);
  std::string digits;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') digits += ch;
    else if (ch != '-' && ch != ' ') return false;
  }
  // Only the digit count decides, not where the dash stands. Empty text fails too, so callers for
  // whom a missing code is fine must test for that first.
  if (digits.size() != 5 && digits.size() != 9) return false;
  return text_to_zip(digits, c);
}

bool read_phone(std::string_view text, CardRecord& c) {
  text = trim(text);
  std::string digits;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') digits += ch;
    else if (ch != '(' && ch != ')' && ch != '-' && ch != ' ' && ch != '.' && ch != '/' && ch != '+') return false;
  }
  // +1 (312) 555-1234 gives 13125551234 and is cut to 3125551234. Eleven digits with another first
  // digit fail the next test.
  if (digits.size() == 11 && digits[0] == '1') digits.erase(0, 1);  // the country code of the plan
  if (digits.size() != 10 && digits.size() != 7) return false;
  return text_to_phone(digits, c);
}

bool read_ref_nr(std::string_view text, std::uint16_t& ref) {
  text = trim(text);
  if (!all_digits(text) || text.size() > 4) {
    // Leading zeros are fine ("0042").
    std::size_t z = 0;
    while (z < text.size() && text[z] == '0') ++z;
    // Reached by text that is too long or not all digits. Empty text leaves here, before size() -
    // 1 below could wrap round.
    if (!all_digits(text) || text.size() - z > 4) return false;
    // 00042 becomes 42; 00000 keeps its last zero so that one digit remains to be read.
    text.remove_prefix(std::min(z, text.size() - 1));
  }
  ref = static_cast<std::uint16_t>(number(text));
  return true;
}

// Compares without dots, blanks or letter case, so U.S.A. becomes USA. Text of only dots and
// blanks counts as no country given.
bool united_states(std::string_view country) {
  std::string f;
  for (char c : country) {
    if (c != '.' && c != ' ') f += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return f.empty() || f == "US" || f == "USA" || f == "UNITEDSTATES" || f == "UNITEDSTATESOFAMERICA";
}

}  // namespace qs::cfdtool

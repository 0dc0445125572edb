#include "cfdtool/card_values.h"

#include <cstdio>

#include "cardstore/dates.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int number(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

int days_in_month(int year_since_1900, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && year_since_1900 % 4 == 0) return 29;  // the suite's calendar: 1900 too
  return kDays[month - 1];
}

bool read_iso(std::string_view s, std::uint16_t& day_number) {
  std::string_view y, m, d;
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
    y = s.substr(0, 4), m = s.substr(5, 2), d = s.substr(8, 2);
    s.remove_prefix(10);
  } else if (s.size() >= 8 && all_digits(s.substr(0, 8))) {
    y = s.substr(0, 4), m = s.substr(4, 2), d = s.substr(6, 2);
    s.remove_prefix(8);
  } else {
    return false;
  }
  if (!s.empty() && s.front() != 'T' && s.front() != ' ') return false;
  if (!all_digits(y) || !all_digits(m) || !all_digits(d)) return false;
  int year = number(y) - 1900, month = number(m), day = number(d);
  if (year < 0 || year > 179 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return false;
  std::uint32_t n = day_number_from_calendar(year, month, day);
  if (n > kLastDayNumber) return false;
  day_number = static_cast<std::uint16_t>(n);
  return true;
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

bool read_date(std::string_view text, std::uint16_t& day_number) {
  text = trim(text);
  if (read_iso(text, day_number)) return true;
  return text.size() <= 17 && parse_date(text, day_number);
}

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
    if (!all_digits(text) || text.size() - z > 4) return false;
    text.remove_prefix(std::min(z, text.size() - 1));
  }
  ref = static_cast<std::uint16_t>(number(text));
  return true;
}

}  // namespace qs::cfdtool

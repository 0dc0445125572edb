/*
 * Builds the text a test expects in the printer file from cards already read back. zip_text feeds
 * both the merge-code city line and the label's city line; label lays out one card and label_rows
 * sets labels side by side. The date functions turn 16-bit day numbers into calendar dates and
 * back, and format them. DocumentPrinter gathers its output in one buffer and keeps its line
 * counter between print calls, so the order of the cards matters.
 */
#include "e2e/print_rules.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace qs::e2e {

std::string zip_text(const Card& c) {
  // Position 5 is skipped as a separator, so the ZIP text needs at least six characters or substr
  // throws.
  const std::string five = c.zip.substr(0, 5), four = c.zip.substr(6, 4);
  if (five == "00000" && four == "0000") return "";
  if (four == "0000") return five;
  return five + "-" + four;
}

std::string name_line(const Card& c) {
  std::string s;
  for (const std::string* part : {&c.title, &c.first, &c.middle, &c.last}) {
    if (!part->empty()) s += *part + " ";
  }
  return s;
}

std::string city_state_zip(const Card& c) {
  std::string s = c.city;
  if (!c.city.empty()) s += ", ";
  s += c.state;
  if (!c.state.empty()) s += " ";
  return s + zip_text(c);
}

namespace {
constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};
std::string two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}
std::string upper3(const char* month) {
  std::string s(month, 3);
  for (char& ch : s) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  return s;
}

// Appends text without passing `limit` characters in all.
void put(std::string& line, std::size_t limit, const std::string& text) {
  if (line.size() < limit) line += text.substr(0, limit - line.size());
}

// The five lines of one label of text width w: empty, name, company, address, city line, the
// empty company and address lines left out so the lines below move up.
std::array<std::string, 5> label(const Card& c, std::size_t w) {
  std::array<std::string, 5> lines;
  std::size_t next = 1;
  std::string name;
  for (const std::string* part : {&c.title, &c.first, &c.middle}) {
    if (part->empty()) continue;
    put(name, w, *part);
    put(name, w, " ");
  }
  put(name, w, c.last);
  lines[next++] = name;
  for (const std::string* part : {&c.company, &c.street}) {
    if (part->empty()) continue;
    lines[next++] = part->substr(0, w);
  }
  std::string city;
  // The limits reserve room for what follows. At w = 34 the city gets 19 characters, the comma and
  // blank reach 21, a two-letter state 23 and its blank 24, leaving ten for "12345-6789".
  put(city, w - 15, c.city);
  if (!c.city.empty()) put(city, w, ", ");
  put(city, w - 11, c.state);
  if (!c.state.empty()) put(city, w, " ");
  put(city, w, zip_text(c));
  lines[next] = city;
  return lines;
}
}  // namespace

std::string long_date(int year, int month, int day) {
  return std::string(kMonths[static_cast<std::size_t>(month - 1)]) + " " + two(day) + ", " + std::to_string(year);
}

std::string short_date(int year, int month, int day) {
  return two(day) + " " + upper3(kMonths[static_cast<std::size_t>(month - 1)]) + " " + std::to_string(year);
}

namespace {
// Days before the year y (years since 1900): 365.25 y rounded up.
int days_before(int y) { return (y * 36525 + 99) / 100; }
constexpr int kLeapStarts[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
constexpr int kStarts[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
}  // namespace

Ymd calendar(std::uint16_t n) {
  const int y = static_cast<int>(n) * 100 / 36525;
  int t = n - days_before(y);
  // Both kinds of year use the leap table, so a common year must skip slot 59, 29 February: in
  // 1901, t = 59 becomes 60 and gives 1 March.
  if (y % 4 != 0 && t > 58) ++t;
  int m = 11;
  while (kLeapStarts[m] > t) --m;
  return {1900 + y, m + 1, t - kLeapStarts[m] + 1};
}

std::uint16_t day_number(const Ymd& d) {
  // Inverse of calendar: for 5 January 1988, y is 88 and the sum is 32142 + 0 + 0 + 5 - 1 = 32146.
  const int y = d.year - 1900;
  return static_cast<std::uint16_t>(days_before(y) + kStarts[d.month - 1] + (y % 4 == 0 && d.month >= 3 ? 1 : 0) +
                                    d.day - 1);
}

std::string short_date(std::uint16_t n) {
  const Ymd d = calendar(n);
  return short_date(d.year, d.month, d.day);
}

std::string label_rows(const std::vector<Card>& cards, int across) {
  const std::size_t step = across == 4 ? 34 : 36, width = across == 4 ? 33 : 34;
  std::string out;
  for (std::size_t first = 0; first < cards.size(); first += static_cast<std::size_t>(across)) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(across), cards.size() - first);
    std::array<std::string, 5> lines;
    lines.fill(std::string(n * step, ' '));  // a partial row's lines end after its last label
    for (std::size_t j = 0; j < n; ++j) {
      const auto l = label(cards[first + j], width);
      // Each text starts one column into its step and overwrites as many blanks as it has
      // characters, so the line keeps its length of n * step.
      for (std::size_t k = 0; k < 5; ++k) lines[k].replace(1 + j * step, l[k].size(), l[k]);
    }
    out += "\r\n";
    for (const auto& line : lines) out += line + "\r\n";
  }
  return out;
}

void DocumentPrinter::advance() {
  if (++line_ == page_) line_ = 0;
}

void DocumentPrinter::print(const std::string& text) {
  out_.append(static_cast<std::size_t>(margin_), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == 0x0D || b == 0x8D) {
      advance();
      out_ += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      // The margin is written only when more text follows, so a closing line break leaves no
      // blanks behind it.
      if (i + 1 < text.size()) out_.append(static_cast<std::size_t>(margin_), ' ');
    } else if (b == 0x0A) {
      advance();
      out_ += '\n';
    } else if (b == 0x0C || b == 0x8C) {
      // The line end after a form feed is swallowed so that it does not count on the new page.
      // Newlines then fill the old one: with line_ = 7 and page_ = 12, five are written.
      if (i + 1 < text.size() && text[i + 1] == '\r') ++i;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      for (int n = line_; n < page_; ++n) out_ += '\n';
      line_ = 0;
      out_.append(static_cast<std::size_t>(margin_), ' ');
    } else if (b == 0x1A) {
      break;
    } else {
      out_ += static_cast<char>(b);
    }
  }
  out_ += '\r';
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains from is not
  // expanded again. from must not be empty, or the loop would match without end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace qs::e2e

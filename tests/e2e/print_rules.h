// What the printer must receive, worked out from the printing rules on the cards a test reads
// back from its files, so that a test compares the printer file with the rules rather than with
// an earlier run's output: label rows one to four across, the name and city lines of the merge
// codes, dates, and the printing of an expanded document with its left margin and page length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/card_lists.h"

namespace qs::e2e {

// The ZIP code as [Citystzip] and the label's city line print it: nothing for all nines zero, the
// five digits when the last four are zero, else "12345-6789".
std::string zip_text(const Card& c);
// [Nameline]: title, first, middle and last name, each one present followed by a blank.
std::string name_line(const Card& c);
// [Citystzip]: city, ", " after a city, the state, a blank after a state, the ZIP code.
std::string city_state_zip(const Card& c);
// "January 05, 1988" and "05 JAN 1988".
std::string long_date(int year, int month, int day);
std::string short_date(int year, int month, int day);

// Day numbers: 0 is 1 January 1900, every year divisible by 4 a leap year (1900 too).
struct Ymd {
  int year, month, day;
};
Ymd calendar(std::uint16_t day_number);
std::uint16_t day_number(const Ymd& d);
// A card's date as [DD-MMM-YY] prints it: "05 JAN 1988".
std::string short_date(std::uint16_t day_number);

// Every card once (ALL SELECTED) as label rows, `across` 1 to 4.
std::string label_rows(const std::vector<Card>& cards, int across);

// A document run: each card's expanded text printed with the margin and page length, the line
// counter carried from card to card; finish() adds the closing form feed of form letters.
class DocumentPrinter {
 public:
  DocumentPrinter(int margin, int page_length) : margin_(margin), page_(page_length) {}
  void print(const std::string& expanded);
  std::string finish() { return out_ + "\x0C"; }

 private:
  void advance();
  int margin_, page_, line_ = 0;
  std::string out_;
};

std::string replace_all(std::string text, const std::string& from, const std::string& to);

}  // namespace qs::e2e

// Cards as CSV rows for scripts and spreadsheets, and CSV back into cards. The columns, in this
// order and under these header names:
//   title, last_name, first_name, middle, company, address, city, state, zip, phone, comments,
//   date1, date2, updated, ref_nr
// This is the suite's one CSV layout: the export through the shipped EXPTFORM.CFS writes the same
// columns, and IMPORT through IMPTFORM.TXT reads it. A file begins with the UTF-8 byte order mark
// and the header row. Texts are UTF-8 (code page 437 on the card); an empty ZIP, telephone or
// date stands for the card's zero; a ZIP code whose extension is 0000 has five digits; dates are
// YYYY-MM-DD. For spreadsheets (printing/spreadsheet_cell.h) the ZIP code and the Reference Nr
// (four digits) are written as ="02982", and a text beginning with = + - @ gets an apostrophe in
// front; the importer takes both back off. The importer matches columns by their header names
// (any letter case; blanks, hyphens, underscores, slashes, periods and brackets ignored), and
// knows the names the address books use in their exports (Google Contacts, Outlook,
// Thunderbird, Apple, LibreOffice's address templates): the tables are in card_csv.cpp (the
// card's own columns, the parts of an address alone or after Home, Business, Work, Other,
// Private, Google's numbered ones, the telephones), and the man page lists them under ADDRESS
// BOOK COLUMNS. Of several addresses (Home Street ..., Business Street ..., Address 1 - Street
// ...) a card takes one, as vcard in chooses: one it can hold (a ZIP code, in the United
// States), then the plain columns, then home before work; of several telephones one it can
// hold, then the plain one, home, work, mobile, fax and pager last. Each one dropped is named
// in a warning. A header without any address column says so in the first warning. The
// separator (comma, semicolon or tab) is found from the header row unless given. The importer
// ignores columns it does not know with a warning, cuts
// texts to the card's rooms with a warning for each cut, and gives a card the import function's
// dates where a date column is missing altogether: date 1 and date 2 1 January 1987, the date
// of last update today. A line break or tab inside a quoted field becomes a blank, with a
// warning. A date of three numbers that could be read in more than one order (1/5/1988) stops
// the import unless the order is given; an input that yields no card is refused.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cardstore/card_record.h"
#include "cfdtool/card_values.h"

namespace qs::cfdtool {

const std::vector<std::string>& csv_columns();
std::vector<std::string> card_to_csv_row(const cardstore::CardRecord& c);
// What a CSV file begins with: the byte order mark and the header row.
std::string csv_lead();

struct CardImport {
  std::vector<cardstore::CardRecord> cards;
  std::vector<std::string> warnings;  // "line 5: last_name cut to 30 characters ..."
  std::string error;                  // set when the input cannot be taken; then no cards
  bool no_card = false;               // the error is only that the text held no card
};

inline constexpr std::uint16_t kImportDefaultDate = 31777;  // 1 January 1987

// How an import reads its input; import and vcard in take them from the command line.
struct ImportOptions {
  std::uint16_t today = 0;              // the date of last update of cards that bring none
  DateOrder dates = DateOrder::Unknown; // how dates of three numbers are read
  std::string charset;                  // the input's character set; empty for UTF-8
  char separator = 0;                   // a CSV input's field separator; 0: found from its header row
};

CardImport import_csv(std::string_view input, const ImportOptions& options);

}  // namespace qs::cfdtool

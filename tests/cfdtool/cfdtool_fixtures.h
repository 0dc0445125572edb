// Helpers for the cfdtool tests: running a command in-process with its standard streams
// captured, cards from a few fields, and card files as bytes, sound or damaged on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "cfdtool/card_csv.h"
#include "support/card_file_bytes.h"
#include "support/temp_dir.h"
#include "support/test_card.h"

namespace qs::cfdtool::test {

struct CfdRun {
  int code = -1;
  std::string out;
  std::string err;
};
CfdRun cfd(const std::string& dir, const std::vector<std::string>& args, const std::string& input = "");

struct Card {
  std::string last = "Smith", first = "Ann", zip = "12345-0000";
  std::string title{}, middle{}, company{}, street = "1 Main St", city = "Springfield", state = "IL", comments{};
  std::string phone{};  // digits, empty for none
  std::uint16_t date1 = 0, date2 = 0, update = 31685, ref = 0;
};
inline cardstore::CardRecord card(const Card& c) { return qs::test::make_card(qs::test::card_fields_of(c)); }

// How an import reads, for the readers called directly.
inline ImportOptions import_options(std::uint16_t today = 0, DateOrder dates = DateOrder::Unknown,
                                    std::string charset = {}) {
  ImportOptions o;
  o.today = today;
  o.dates = dates;
  o.charset = std::move(charset);
  return o;
}

// The first warning of a CSV import without an address column.
inline std::string no_address_column() {
  return "line 1: no address column (address, city, state, zip, or as address books name them: Home Street, Business "
         "City, Address 1 - Postal Code, ...); the cards get no address";
}

// The names of the files in a directory, sorted: what a command left behind.
std::vector<std::string> names_in(const std::string& dir);

// Header and blocks of 200, as the suite writes them.
using qs::test::card_file_bytes;

}  // namespace qs::cfdtool::test

// Cards and a small selection stand-in for the printing tests: a card from a few fields, and a
// define-and-select that hands fixed cards to a print run in segments, as the selection does.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cardstore/card_record.h"
#include "printing/print_run.h"
#include "support/test_card.h"

namespace qs::listops::print_test {

struct CardSpec {
  std::string title{};
  std::string first{};
  std::string middle{};
  std::string last{};
  std::string company{};
  std::string street{};
  std::string city{};
  std::string state{};
  std::string zip = "00000-0000";
  std::string comments{};
  std::string phone = "(000) 000-0000";
  std::uint16_t ref = 0;
  std::uint16_t update = 0;
  std::uint16_t date1 = 0;
  std::uint16_t date2 = 0;
  bool over_blank_card = true;
};

inline cardstore::CardRecord make_card(const CardSpec& s) { return qs::test::make_card(qs::test::card_fields_of(s)); }
// Card i of a numbered list: last name "Name<i>", "<i> Main St", Austin TX, ZIP 7870i.
cardstore::CardRecord numbered_card(int i);

// Hands the cards to the consumer in segments of `segment` cards; returns what the selection
// returns (true: the dialogue was not left with ESC).
bool feed_segments(PrintRun& run, const std::vector<cardstore::CardRecord>& cards, std::size_t segment = 200);

std::string bytes_text(const std::vector<std::uint8_t>& b);

}  // namespace qs::listops::print_test

// Mailing lists for the end-to-end tests: cards from plain field texts, card files written and
// read back byte by byte (the 32-byte header, then blocks of a count and up to 200 cards), the
// ten MASTER FILES of a data directory, and the synthetic lists of the gencards tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cardstore/card_record.h"
#include "cardstore/sort_descriptor.h"
#include "support/test_card.h"

namespace qs::e2e {

struct Card {
  std::string title{}, last{}, first{}, middle{}, company{}, street{}, city{}, state{}, comments{};
  std::string zip = "00000-0000";    // nine digits as "12345-6789"
  std::string phone = "0000000000";  // ten digits
  std::uint16_t update = 31685, date1 = 0, date2 = 0, ref = 0;
};

inline cardstore::CardRecord make_card(const Card& c) { return qs::test::make_card(qs::test::card_fields_of(c)); }
Card card_fields(const cardstore::CardRecord& r);
// The nine ZIP digits and the ten telephone digits of a card.
std::string zip_digits(const cardstore::CardRecord& r);
std::string phone_digits(const cardstore::CardRecord& r);

struct CardFile {
  bool ok = false;  // a header with "CFD", whole blocks of at most 200 cards
  std::uint8_t kind = 0;
  cardstore::SortDescriptor descriptor;
  std::vector<cardstore::CardRecord> cards;
};
CardFile read_card_file(const std::string& path);
void write_card_file(const std::string& path, const std::vector<cardstore::CardRecord>& cards, std::uint8_t kind,
                     const cardstore::SortDescriptor& d);

// The cards of ZIP0000.CFD to ZIP9090.CFD of `dir`, file after file.
std::vector<cardstore::CardRecord> read_master_files(const std::string& dir);

// Runs the gencards tool: `count` cards of `seed` as the MASTER FILES of `dir`, or as the card
// file `file`. True when it succeeded.
bool gencards_master(const std::string& dir, int count, int seed);
bool gencards_file(const std::string& file, int count, int seed);

}  // namespace qs::e2e

/*
 * Builds cards with predictable ZIP codes and writes card lists to disk as card files, with a
 * spoiled header on request.
 */
#include "list_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/card_file_bytes.h"

namespace qs::listops::test {

using cardstore::CardField;
using cardstore::CardRecord;

void write_card_file(const std::string& path, const std::vector<CardRecord>& cards, std::uint8_t kind,
                     const cardstore::SortDescriptor& d, bool bad_header) {
  std::vector<std::uint8_t> bytes = qs::test::card_file_bytes(cards, kind, d);
  // Spoiled after the file is built, so the rest stays as in a good file.
  if (bad_header) bytes[0] = 'X', bytes[1] = 'Y', bytes[2] = 'Z';
  qs::test::write_file(path, bytes);
}

std::vector<CardRecord> numbered_cards(int first_zip, int n) {
  std::vector<CardRecord> cards;
  for (int i = 0; i < n; ++i) {
    char zip[16];
    // Padded to five digits: 501 gives 00501-0000.
    std::snprintf(zip, sizeof zip, "%05d-0000", first_zip + i);
    cards.push_back(make_card({.zip = zip, .last = "Card" + std::to_string(i)}));
  }
  return cards;
}

}  // namespace qs::listops::test

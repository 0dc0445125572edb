/*
 * Makes predictable cards and hands lists of them to a print run segment by segment.
 */
#include "print_fixtures.h"

#include <gtest/gtest.h>

namespace qs::listops::print_test {

using cardstore::CardField;
using cardstore::CardRecord;

CardRecord numbered_card(int i) {
  CardSpec s;
  s.first = "Ann";
  s.last = "Name" + std::to_string(i);
  s.street = std::to_string(i) + " Main St";
  s.city = "Austin";
  s.state = "TX";
  // The last digit repeats every ten cards: card 12 gets 78702.
  s.zip = "7870" + std::to_string(i % 10);
  return make_card(s);
}

bool feed_segments(PrintRun& run, const std::vector<CardRecord>& cards, std::size_t segment) {
  std::size_t at = 0;
  bool first = true;
  // The run is called before the end is tested, so an empty list still arrives as one empty first
  // segment.
  do {
    const std::size_t n = std::min(segment, cards.size() - at);
    if (!run.take(std::span<const CardRecord>(cards.data() + at, n), first)) break;
    first = false;
    at += n;
  } while (at < cards.size());
  return true;
}

std::string bytes_text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

}  // namespace qs::listops::print_test

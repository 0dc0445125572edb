/*
 * Packs plain field values into card records, with a failed conversion reported as a test failure,
 * and passes such cards to a PrintRun until it declines more or they run out.
 */
#include "print_fixtures.h"

#include <gtest/gtest.h>

namespace qs::listops::print_test {

using cardstore::CardField;
using cardstore::CardRecord;

CardRecord make_card(const CardSpec& s) {
  CardRecord c = cardstore::blank_card();
  cardstore::CardText t;
  t[CardField::Title] = s.title;
  t[CardField::FirstName] = s.first;
  t[CardField::Middle] = s.middle;
  t[CardField::LastName] = s.last;
  t[CardField::Company] = s.company;
  t[CardField::Street] = s.street;
  t[CardField::City] = s.city;
  t[CardField::State] = s.state;
  t[CardField::Comments] = s.comments;
  EXPECT_EQ(cardstore::pack_text(c, t), cardstore::PackResult::Ok);
  EXPECT_TRUE(cardstore::text_to_zip(s.zip, c));
  EXPECT_TRUE(cardstore::text_to_phone(s.phone, c));
  c.set_ref_nr(s.ref);
  c.set_update_date(s.update);
  c.set_date1(s.date1);
  c.set_date2(s.date2);
  return c;
}

CardRecord numbered_card(int i) {
  CardSpec s;
  s.first = "Ann";
  s.last = "Name" + std::to_string(i);
  s.street = std::to_string(i) + " Main St";
  s.city = "Austin";
  s.state = "TX";
  // One digit keeps the ZIP at five: card 12 gets 78702, the same as card 2.
  s.zip = "7870" + std::to_string(i % 10);
  return make_card(s);
}

bool feed_segments(PrintRun& run, const std::vector<CardRecord>& cards, std::size_t segment) {
  std::size_t at = 0;
  bool first = true;
  // An empty list still makes one take call, with an empty span.
  do {
    // 450 cards in segments of 200 go as 200, 200 and 50.
    const std::size_t n = std::min(segment, cards.size() - at);
    if (!run.take(std::span<const CardRecord>(cards.data() + at, n), first)) break;
    first = false;
    at += n;
  } while (at < cards.size());
  // Also true after an early break; callers ask run.escaped() instead.
  return true;
}

std::string bytes_text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

}  // namespace qs::listops::print_test

/*
 * Checks the order compare_cards gives to two cards and the fields that same_card leaves out of
 * account. The table test builds both cards of a case from a default CardSpec with a field or two
 * changed, turns them into records with make_card and compares them under the sort order of that
 * case. The loop runs a case through both forms of the order, the SortDescriptor and a CardOrder
 * made from it, so the two overloads must agree. The second test changes one spec step by step and
 * asks same_card about the result.
 */
#include "cardstore/card_compare.h"

#include <gtest/gtest.h>

#include "card_fixtures.h"

namespace qs::cardstore {
namespace {

using test::CardSpec;
using test::make_card;
using R = CompareResult;

// Builds a descriptor from explicit key and priority pairs; keys not listed keep what a fresh
// descriptor holds. The caller picks the numbers, so two keys can share one: with Zipcode and City
// both at 1, two cards that differ in city alone are expected to be Equal, which shows that City
// is not consulted.
SortDescriptor by(std::initializer_list<std::pair<SortKey, int>> keys) {
  SortDescriptor d;
  for (auto [k, p] : keys) d[k] = static_cast<std::uint8_t>(p);
  return d;
}

// Takes the spec by value, so the shared base stays as it was from row to row. The parameter is a
// plain function pointer, so the lambdas passed in cannot capture anything.
CardSpec with(CardSpec s, void (*f)(CardSpec&)) {
  f(s);
  return s;
}

TEST(CardCompare, Table) {
  const CardSpec base;
  struct Case {
    const char* what;
    CardSpec a, b;
    SortDescriptor order;
    R want;
  };
  // Several rows hold only for unsigned bytes folded to capitals. Byte 0x82 is 130 and follows 'E'
  // at 69, but as a signed char it would be negative and come first. '[' is 91 and follows a
  // folded 'A' at 65, while folding to 'a' at 97 would turn the result round. The telephones start
  // with the packed bytes 0x99 and 0x10, which also swap if read as signed.
  const Case cases[] = {
      {"lower case equals capitals", with(base, [](CardSpec& s) { s.last = "smith"; }),
       with(base, [](CardSpec& s) { s.last = "SMITH"; }), kStandardSortOrder, R::Equal},
      {"a prefix comes first", with(base, [](CardSpec& s) { s.last = "Smit"; }), base, kStandardSortOrder, R::AFirst},
      {"the longer comes after", base, with(base, [](CardSpec& s) { s.last = "Smi"; }), kStandardSortOrder, R::BFirst},
      {"an accented letter is not folded", with(base, [](CardSpec& s) { s.last = "\x82mile"; }),
       with(base, [](CardSpec& s) { s.last = "Emile"; }), kStandardSortOrder, R::BFirst},
      {"a digit sorts before letters", with(base, [](CardSpec& s) { s.last = "1st"; }), base, kStandardSortOrder, R::AFirst},
      {"punctuation is compared as it is: [ after a", with(base, [](CardSpec& s) { s.last = "["; }),
       with(base, [](CardSpec& s) { s.last = "a"; }), kStandardSortOrder, R::BFirst},
      {"ZIP extension 0000 before 0001", base, with(base, [](CardSpec& s) { s.zip = "00000-0001"; }),
       kStandardSortOrder, R::AFirst},
      {"ZIP decides before city", with(base, [](CardSpec& s) { s.zip = "20000-0000"; s.city = "Aa"; }),
       with(base, [](CardSpec& s) { s.zip = "10000-0000"; s.city = "Zz"; }), kStandardSortOrder, R::BFirst},
      {"highest ZIP bounds every ZIP", with(base, [](CardSpec& s) { s.zip = "99999-9999"; }),
       with(base, [](CardSpec& s) { s.zip = "99999-9998"; }), kStandardSortOrder, R::BFirst},
      {"middle name is not a standard key", with(base, [](CardSpec& s) { s.middle = "Q"; }), base,
       kStandardSortOrder, R::Equal},
      {"middle name is a duplicate-test key", with(base, [](CardSpec& s) { s.middle = "Q"; }), base,
       kDuplicateTestOrder, R::BFirst},
      {"comments are never a key", with(base, [](CardSpec& s) { s.comments = "x"; }), base, kDuplicateTestOrder,
       R::Equal},
      {"update date is not a duplicate-test key", with(base, [](CardSpec& s) { s.update = 9; }), base,
       kDuplicateTestOrder, R::Equal},
      {"update date as the only key", with(base, [](CardSpec& s) { s.update = 9; }), base,
       by({{SortKey::Update, 1}}), R::AFirst},
      {"telephone as five bytes", with(base, [](CardSpec& s) { s.phone = "(999) 000-0000"; }),
       with(base, [](CardSpec& s) { s.phone = "(100) 999-9999"; }), by({{SortKey::Phone, 1}}), R::BFirst},
      {"Reference Nr as unsigned 16 bits", with(base, [](CardSpec& s) { s.ref = 9999; }),
       with(base, [](CardSpec& s) { s.ref = 256; }), by({{SortKey::RefCode, 1}}), R::BFirst},
      {"priorities are taken in order", with(base, [](CardSpec& s) { s.zip = "90000-0000"; s.last = "Adams"; }),
       with(base, [](CardSpec& s) { s.zip = "10000-0000"; s.last = "Brown"; }),
       by({{SortKey::LastName, 1}, {SortKey::Zipcode, 2}}), R::AFirst},
      {"of two keys with one priority the lowest counts", with(base, [](CardSpec& s) { s.city = "Zz"; }), base,
       by({{SortKey::Zipcode, 1}, {SortKey::City, 1}}), R::Equal},
      {"unsorted: everything is equal", with(base, [](CardSpec& s) { s.zip = "90000-0000"; }), base,
       SortDescriptor{}, R::Equal},
      {"a deletion comes before an insertion", with(base, [](CardSpec& s) { s.card_state = CARD_DELETE; }),
       with(base, [](CardSpec& s) { s.card_state = CARD_INSERT; }), kStandardSortOrder, R::AFirst},
      {"an insertion after a deletion", with(base, [](CardSpec& s) { s.card_state = CARD_INSERT; }),
       with(base, [](CardSpec& s) { s.card_state = CARD_DELETE; }), kStandardSortOrder, R::BFirst},
      {"a stored card ties with any", with(base, [](CardSpec& s) { s.card_state = CARD_STORED; }),
       with(base, [](CardSpec& s) { s.card_state = CARD_DELETE; }), kStandardSortOrder, R::Equal},
      {"two insertions tie", with(base, [](CardSpec& s) { s.card_state = CARD_INSERT; }),
       with(base, [](CardSpec& s) { s.card_state = CARD_INSERT; }), kDuplicateTestOrder, R::Equal},
  };
  for (const auto& c : cases) {
    CardRecord a = make_card(c.a), b = make_card(c.b);
    EXPECT_EQ(compare_cards(a, b, c.order), c.want) << c.what;
    EXPECT_EQ(compare_cards(a, b, CardOrder(c.order)), c.want) << c.what;
  }
}

TEST(CardCompare, SameCardIgnoresStateCommentsAndUpdate) {
  CardSpec s;
  CardRecord a = make_card(s);
  // These changes stay in s for the rest of the test. The second check therefore still has another
  // state, comment, date and letter case, and the first name is the one new difference that can
  // make it false.
  s.comments = "other";
  s.update = 40000;
  s.card_state = CARD_DELETE;
  s.last = "SMITH";
  EXPECT_TRUE(same_card(a, make_card(s)));
  s.first = "Anne";
  EXPECT_FALSE(same_card(a, make_card(s)));
}

}  // namespace
}  // namespace qs::cardstore

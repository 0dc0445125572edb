/*
 * Generates card files from a seed and reads them back from disk to check their contents. The
 * first test covers the ten master files, their headers, their order and the split by first ZIP
 * digit; the second covers repeatability and the share of near-duplicates in a single file.
 */
#include "cardstore/card_generator.h"

#include <gtest/gtest.h>

#include "card_fixtures.h"
#include "cardstore/card_compare.h"

namespace qs::cardstore {
namespace {

TEST(CardGenerator, MasterFilesHoldEveryDigitInTheStandardOrder) {
  qs::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(generate_master_files(dir.path(), 42, 3000, error)) << error;
  std::size_t total = 0;
  for (int d = 0; d < 10; ++d) {
    CardFileHeader h;
    auto cards = test::read_card_file(dir.file(master_file_name(d)), &h);
    EXPECT_EQ(h.kind(), kKindMaster);
    EXPECT_EQ(h.descriptor(), kStandardSortOrder);
    EXPECT_GT(cards.size(), 200u) << d;
    for (std::size_t i = 0; i < cards.size(); ++i) {
      ASSERT_EQ(cards[i].zip_first_digit(), d);
      ASSERT_LE(unpack_text(cards[i]).packed_size(), kTextAreaSize);
      // Neighbours may tie under the standard keys, so the check rules out BFirst instead of
      // demanding AFirst.
      if (i > 0) {
        ASSERT_NE(compare_cards(cards[i - 1], cards[i], kStandardSortOrder), CompareResult::BFirst);
      }
    }
    total += cards.size();
  }
  EXPECT_GT(total, 2950u);  // only same cards among the near-duplicates are dropped
  EXPECT_LE(total, 3000u);
}

TEST(CardGenerator, ASeedGivesTheSameCardsWithAboutOnePercentNearDuplicates) {
  qs::test::TempDir dir;
  std::string error;
  ASSERT_TRUE(generate_card_file(dir.file("A.CFD"), 9, 5000, error)) << error;
  ASSERT_TRUE(generate_card_file(dir.file("B.CFD"), 9, 5000, error)) << error;
  EXPECT_EQ(qs::test::read_file(dir.file("A.CFD")), qs::test::read_file(dir.file("B.CFD")));
  auto cards = test::read_card_file(dir.file("A.CFD"));
  ASSERT_EQ(cards.size(), 5000u);
  int same = 0, comments_seen = 0;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (!field_text(cards[i], CardField::Comments).empty()) ++comments_seen;
    // Looks back over at most 64 cards: card 100 is compared with 36 to 99, card 10 with 0 to 9.
    // The condition keeps the unsigned subtraction from wrapping, and the break counts a card once
    // however many matches it has.
    for (std::size_t j = i >= 64 ? i - 64 : 0; j < i; ++j) {
      if (same_card(cards[i], cards[j])) {
        ++same;
        break;
      }
    }
  }
  // One percent of 5000 cards is 50, so the bounds leave room on both sides for what a seed
  // happens to give.
  EXPECT_GT(same, 5);
  EXPECT_LT(same, 100);
  EXPECT_GT(comments_seen, 1000);
}

}  // namespace
}  // namespace qs::cardstore

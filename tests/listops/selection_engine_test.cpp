#include "selection/selection_engine.h"

#include <gtest/gtest.h>

#include "list_fixtures.h"
#include "selection/card_counter.h"
#include "selection/selection_run.h"

namespace qs::listops {
namespace {

using cardstore::master_file_name;
using test::numbered_cards;
using test::write_card_file;

struct Delivered {
  int count;
  long offset;
  bool more;
  std::string counter;
  std::string first_zip;
};

struct EngineTest : ::testing::Test {
  test::SelectionBench b;

  void master(int digit, const std::vector<cardstore::CardRecord>& cards, bool bad_header = false) {
    write_card_file(b.file(master_file_name(digit)), cards, cardstore::kKindMaster, cardstore::kStandardSortOrder,
                    bad_header);
  }
  void zip_range(const char* low, const char* high) {
    cardstore::CardRecord c;
    ASSERT_TRUE(cardstore::text_to_zip(low, c));
    std::copy(c.zip().begin(), c.zip().end(), b.criteria.low_zip.begin());
    ASSERT_TRUE(cardstore::text_to_zip(high, c));
    std::copy(c.zip().begin(), c.zip().end(), b.criteria.high_zip.begin());
  }
  // Runs the segment loop of a labels run on the MASTER FILES, the consumer showing the counter.
  std::vector<Delivered> run(std::uint8_t kind = select_kind::kLabels) {
    std::vector<Delivered> got;
    SelectionSetup setup = b.setup();
    select_segments(setup, kind, [&](const Segment& seg) {
      show_card_counter(b.d.screen(), 1, seg.count, seg.more, seg.size, seg.offset);
      std::string zip = seg.count > 0 ? cardstore::zip_to_text(seg.cards.card(0)) : "";
      got.push_back({seg.count, seg.offset, seg.more, b.m.text_at(24, 12, 60), zip});
      for (int i = 0; i < seg.count; ++i) EXPECT_EQ(seg.cards.card(i).state(), cardstore::CARD_STORED);
    });
    return got;
  }
  int reads(int digit) {
    auto& r = b.m.disk().faults().reads;
    auto it = r.find(master_file_name(digit));
    return it == r.end() ? 0 : it->second;
  }
};

TEST_F(EngineTest, ZipRangeReadsOnlyItsMasterFilesAndStopsAboveTheHighCode) {
  for (int d = 0; d <= 9; ++d) master(d, numbered_cards(d * 10000, 3));
  // ZIP4040.CFD: two blocks, the card above the high code in the first.
  master(4, numbered_cards(40000, 300));
  zip_range("30001-0000", "40004-0000");
  auto got = run();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].count, 2 + 5);  // 30001, 30002 and 40000 to 40004
  EXPECT_EQ(got[0].first_zip, "30001-0000");
  for (int d : {0, 1, 2, 5, 6, 7, 8, 9}) EXPECT_EQ(reads(d), 0) << d;
  EXPECT_EQ(reads(3), 3);  // header, the block, the end
  EXPECT_EQ(reads(4), 2);  // header and the first block only
}

TEST_F(EngineTest, SegmentsOf200WithTheCounter) {
  master(1, numbered_cards(10000, 300));
  master(2, numbered_cards(20000, 150));
  auto got = run();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].count, 200);
  EXPECT_EQ(got[1].count, 200);
  EXPECT_EQ(got[2].count, 50);
  EXPECT_EQ(got[0].offset, 0);
  EXPECT_EQ(got[1].offset, 200);
  EXPECT_EQ(got[2].offset, 400);
  // The segments go on where the last one stopped, across the files.
  EXPECT_EQ(got[1].first_zip, "10200-0000");
  EXPECT_EQ(got[2].first_zip, "20100-0000");
  EXPECT_EQ(got[0].counter.substr(0, 32), "Card 001 of more than 200 cards.");
  EXPECT_EQ(got[0].counter.find("Segment"), std::string::npos);
  EXPECT_EQ(got[1].counter.substr(0, 53), "Card 001 of more than 200 cards. Segment 00201..00400");
  EXPECT_EQ(got[2].counter.substr(0, 43), "Card 001 of 050 cards. Segment 00401..00600");
}

// A print or export run whose matching cards fill their last segment exactly counts it as the
// end of the selection: "of more than 200" only where another card does follow.
TEST(SelectionSegments, AFullLastSegmentIsCountedAsTheEnd) {
  const struct {
    int cards;
    std::vector<int> counts;
    std::string last_counter;
  } cases[] = {
      {200, {200}, "Card 001 of 200 cards."},
      {201, {200, 1}, "Card 001 of 001 cards. Segment 00201..00400"},
      {400, {200, 200}, "Card 001 of 200 cards. Segment 00201..00400"},
  };
  for (const auto& c : cases) {
    test::SelectionBench b;
    write_card_file(b.file(master_file_name(1)), numbered_cards(10000, c.cards));
    SelectionSetup setup = b.setup();
    std::vector<int> counts;
    std::vector<std::string> counters;
    select_segments(setup, select_kind::kLabels, [&](const Segment& seg) {
      counts.push_back(seg.count);
      // As the print and export runs do: an empty segment leaves the counter as it stands.
      if (seg.count > 0) show_card_counter(b.d.screen(), 1, seg.count, seg.more, seg.size, seg.offset);
      counters.push_back(b.m.text_at(24, 12, 60));
    });
    EXPECT_EQ(counts, c.counts) << c.cards;
    ASSERT_FALSE(counters.empty());
    EXPECT_EQ(counters.back().substr(0, c.last_counter.size()), c.last_counter) << c.cards;
    EXPECT_EQ(counters.back().find("more than"), std::string::npos) << c.cards;
    if (c.counts.size() > 1) {
      EXPECT_EQ(counters.front().substr(0, 32), "Card 001 of more than 200 cards.") << c.cards;
    }
  }
}

TEST_F(EngineTest, SmallerSegmentsForTheReview) {
  master(1, numbered_cards(10000, 250));
  SelectionEngine e(b.slots, b.d.screen(), b.criteria, b.card_block, b.selection, false, 100);
  std::vector<int> counts;
  do {
    e.select_next();
    counts.push_back(b.selection.card_count());
  } while (e.more());
  e.close();
  EXPECT_EQ(counts, (std::vector<int>{100, 100, 50}));
}

// With look-ahead a full segment says "more" only when a card that meets the criteria does
// follow, wherever it lies: later in the block, in the next block or in the next MASTER FILE.
TEST(SelectionEngine, LookAheadTellsAFullLastSegmentFromOneWithMoreToCome) {
  struct Case {
    int first, second;  // cards in ZIP1010.CFD and ZIP2020.CFD
    const char* high;
    int in_range;
    std::vector<int> counts;
  } cases[] = {
      {100, 0, "99999-9999", 100, {100}},
      {100, 1, "99999-9999", 101, {100, 1}},
      {150, 0, "10099-9999", 100, {100}},  // the cards after the hundredth are above the range
      {200, 0, "99999-9999", 200, {100, 100}},  // one whole block
      {250, 0, "99999-9999", 250, {100, 100, 50}},
      {200, 3, "99999-9999", 203, {100, 100, 3}},
  };
  for (const Case& k : cases) {
    test::SelectionBench b;
    std::vector<cardstore::CardRecord> all = numbered_cards(10000, k.first);
    write_card_file(b.file(master_file_name(1)), all, cardstore::kKindMaster, cardstore::kStandardSortOrder);
    if (k.second > 0) {
      auto more = numbered_cards(20000, k.second);
      write_card_file(b.file(master_file_name(2)), more, cardstore::kKindMaster, cardstore::kStandardSortOrder);
      all.insert(all.end(), more.begin(), more.end());
    }
    cardstore::CardRecord high;
    ASSERT_TRUE(cardstore::text_to_zip(k.high, high));
    std::copy(high.zip().begin(), high.zip().end(), b.criteria.high_zip.begin());
    SelectionEngine e(b.slots, b.d.screen(), b.criteria, b.card_block, b.selection, false, 100);
    e.set_look_ahead(true);
    std::vector<int> counts;
    std::vector<std::string> selected;
    do {
      e.select_next();
      counts.push_back(b.selection.card_count());
      for (int i = 0; i < b.selection.card_count(); ++i) selected.push_back(cardstore::zip_to_text(b.selection.card(i)));
    } while (e.more());
    e.close();
    EXPECT_EQ(counts, k.counts) << k.first << "+" << k.second;
    // Nothing skipped and nothing twice.
    std::vector<std::string> want;
    for (int i = 0; i < k.in_range; ++i) want.push_back(cardstore::zip_to_text(all[static_cast<std::size_t>(i)]));
    EXPECT_EQ(selected, want) << k.first << "+" << k.second;
  }
}

// The key that passes "DAMAGED CARD SKIPPED" only ends the message: the cards after it are read
// on, so ESC there stops no segment, neither the first nor a later one.
TEST_F(EngineTest, EscAtADamagedCardMessageStopsNoSegment) {
  for (int damaged : {2, 8}) {
    std::vector<cardstore::CardRecord> cards = numbered_cards(10000, 12);
    cards[static_cast<std::size_t>(damaged)].bytes[cardstore::kTextAreaOffset] = 200;  // texts past the card
    master(1, cards);
    b.m.type("{ESC}");
    SelectionSetup setup = b.setup(5);
    std::vector<int> counts;
    const bool stopped = select_segments(setup, select_kind::kLabels, [&](const Segment& seg) {
      counts.push_back(seg.count);
    });
    EXPECT_EQ(counts, (std::vector<int>{5, 5, 1})) << damaged;
    EXPECT_FALSE(stopped) << damaged;
    EXPECT_EQ(b.m.keys_left(), 0u) << damaged;
  }
}

// A consumer that takes no more stops the run: no further segment is selected.
TEST_F(EngineTest, AConsumerThatStopsEndsTheRun) {
  master(1, numbered_cards(10000, 12));
  SelectionSetup setup = b.setup(5);
  std::vector<int> counts;
  const bool stopped = select_segments(setup, select_kind::kLabels, [&](const Segment& seg) {
    counts.push_back(seg.count);
    if (counts.size() == 2) seg.stop();
  });
  EXPECT_EQ(counts, (std::vector<int>{5, 5}));
  EXPECT_TRUE(stopped);
}

class DamagedMasterFile : public EngineTest, public ::testing::WithParamInterface<bool> {};

// A MASTER FILE with a bad header, or with a block that claims more cards than it holds, ends the
// selection: the cards gathered before it are handed over, no later file is read.
TEST_P(DamagedMasterFile, EndsTheSelectionWithWhatWasGathered) {
  const bool bad_header = GetParam();
  master(1, numbered_cards(10000, 30));
  master(2, numbered_cards(20000, 10), bad_header);
  if (!bad_header) {
    auto bytes = qs::test::read_file(b.file(master_file_name(2)));
    bytes[32] = 0xE7, bytes[33] = 0x03;  // 999 cards
    qs::test::write_file(b.file(master_file_name(2)), bytes);
  }
  master(3, numbered_cards(30000, 5));
  b.m.type("{ENTER}");  // the key that ends the message's wait
  std::string message;
  SelectionSetup setup = b.setup();
  std::vector<int> counts;
  select_segments(setup, select_kind::kLabels, [&](const Segment& seg) {
    counts.push_back(seg.count);
    message = b.m.text_at(1, 12, 37);
    EXPECT_FALSE(seg.more);
  });
  EXPECT_EQ(counts, std::vector<int>{30});
  EXPECT_EQ(message, "ERROR-Input file not a QUILLSET file.");
  EXPECT_EQ(reads(3), 0);
}

INSTANTIATE_TEST_SUITE_P(HeaderOrBlock, DamagedMasterFile, ::testing::Bool());

// Every card of every MASTER FILE, file by file, with the bounds at all zeros and all nines.
TEST_F(EngineTest, AllEntriesTakesEveryCard) {
  for (int d = 0; d <= 9; ++d) master(d, numbered_cards(d * 10000 + (d == 9 ? 9999 - 4 : 0), 5));
  auto got = run();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].count, 50);
  EXPECT_EQ(got[0].first_zip, "00000-0000");
  EXPECT_EQ(cardstore::zip_to_text(b.selection.card(49)), "99999-0000");
}

// An other card file is not in ZIP order: a card above the high code is only skipped.
TEST_F(EngineTest, OtherCardFileSkipsCardsAboveTheHighCode) {
  auto cards = numbered_cards(50000, 3);
  auto low = numbered_cards(10000, 2);
  cards.insert(cards.end(), low.begin(), low.end());
  write_card_file(b.file("LIST.CFD"), cards, cardstore::kKindOther);
  zip_range("00000-0000", "20000-0000");
  b.slots.set_name(cardstore::slot::kCardFile, "LIST.CFD");
  ASSERT_TRUE(b.slots.open(cardstore::slot::kCardFile));
  ASSERT_TRUE(b.slots.read_header(cardstore::slot::kCardFile));
  auto got = run(select_kind::kExportOther);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].count, 2);
  EXPECT_EQ(got[0].first_zip, "10000-0000");
  EXPECT_EQ(b.slots.at(cardstore::slot::kCardFile).state, cardstore::SlotState::Closed);
}

}  // namespace
}  // namespace qs::listops

// The whole-file sort: a differential test against a plain stable sort with the duplicate rule,
// in memory and through scratch files, and the cases that matter on their own.
#include "cardstore/card_sort.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "card_fixtures.h"
#include "cardstore/card_compare.h"
#include "cardstore/card_sort_key.h"

namespace qs::cardstore {
namespace {

using test::CardSpec;
using test::make_card;

// The result as defined: of every set of same cards only the last in the file stays, then a
// stable sort by the keys.
std::vector<CardRecord> reference_sort(const std::vector<CardRecord>& file, const SortDescriptor& d) {
  std::vector<CardRecord> kept;
  for (std::size_t i = 0; i < file.size(); ++i) {
    bool later = false;
    // Looks only at later cards, so of several same cards the last one survives. The work grows
    // with the square of the file: 5000 cards need up to about 12.5 million comparisons.
    for (std::size_t j = i + 1; j < file.size() && !later; ++j) later = same_card(file[i], file[j]);
    if (!later) kept.push_back(file[i]);
  }
  const CardOrder order(d);
  // Uses compare_keys because compare_cards also looks at the state byte, which must not affect
  // the sort. Returning true for AFirst alone makes a tie false both ways, as stable_sort
  // requires, and so keeps tied cards in file order.
  std::stable_sort(kept.begin(), kept.end(), [&](const CardRecord& a, const CardRecord& b) {
    return compare_keys(a, b, order) == CompareResult::AFirst;
  });
  // The sorted file is expected to hold stored cards throughout, whatever state they had on the
  // way in.
  for (auto& c : kept) c.set_state(CARD_STORED);
  return kept;
}

// Cards from small pools, so that many are the same card (up to case, comments and update date)
// and many more are equal under a few keys. Some carry a state byte that the sort must ignore.
std::vector<CardRecord> random_cards(std::mt19937& rng, std::size_t n) {
  static const char* kLast[] = {"Smith", "SMITH", "smith", "Jones", "Jo", "Jonesy", "", "O'Hara", "Zed"};
  static const char* kFirst[] = {"Ann", "ann", "Bob", "", "Al"};
  static const char* kCity[] = {"Springfield", "SPRINGFIELD", "Spring", "Springfields", "Austin", ""};
  static const char* kZip[] = {"10000-0000", "10000-0001", "30303-1234", "99999-9999", "00000-0000"};
  static const char* kComments[] = {"", "vip", "moved", "x"};
  // The pool is taken by reference to an array, which is what makes the sizeof division give its
  // length; a pointer would give a wrong count. Plain remainders of mt19937 give the same cards
  // for a seed on any platform, which the standard distributions do not promise.
  auto pick = [&](auto& pool) { return pool[rng() % (sizeof(pool) / sizeof(pool[0]))]; };
  std::vector<CardRecord> cards;
  for (std::size_t i = 0; i < n; ++i) {
    CardSpec s;
    s.last = pick(kLast);
    s.first = pick(kFirst);
    s.city = pick(kCity);
    s.zip = pick(kZip);
    s.comments = pick(kComments);
    s.company = rng() % 4 == 0 ? "ACME" : "";
    s.ref = static_cast<std::uint16_t>(rng() % 3);
    s.update = static_cast<std::uint16_t>(30000 + rng() % 5);
    s.card_state = rng() % 10 == 0 ? CARD_INSERT : CARD_STORED;
    CardRecord c = make_card(s);
    // CardSpec has no date 1, so it is set on the finished record.
    c.set_date1(static_cast<std::uint16_t>(rng() % 2));
    cards.push_back(c);
  }
  return cards;
}

// Priorities follow the order of the list: City, Date1, Phone, FirstName become 1, 2, 3, 4.
SortDescriptor by(std::initializer_list<SortKey> keys) {
  SortDescriptor d;
  std::uint8_t p = 1;
  for (SortKey k : keys) d[k] = p++;
  return d;
}

struct SortBench : test::StoreBench {
  // Writes LIST.CFD anew, then names the slot, opens it and reads the header before sorting; the
  // file has to exist before the slot can open it. The header is written with an empty descriptor,
  // so a sort order found there afterwards was put there by the sort.
  CardSortResult sort(const std::vector<CardRecord>& cards, const SortDescriptor& d, CardSortOptions opt = {},
                      std::uint8_t kind = kKindOther) {
    test::write_card_file(file("LIST.CFD"), cards, kind, SortDescriptor{});
    slots.set_name(slot::kTextFile, "LIST.CFD");
    EXPECT_TRUE(slots.open(slot::kTextFile));
    EXPECT_TRUE(slots.read_header(slot::kTextFile));
    return sort_card_file(slots, slot::kTextFile, d, opt);
  }
  std::vector<CardRecord> result(CardFileHeader* h = nullptr) { return test::read_card_file(file("LIST.CFD"), h); }
  // True if the bench's directory holds anything besides LIST.CFD, so a leftover of any name
  // counts, not just the known scratch names.
  bool scratch_left() {
    std::vector<std::string> names;
    EXPECT_TRUE(m.disk().list_files(names));
    for (const auto& n : names) {
      if (n != "LIST.CFD") return true;
    }
    return false;
  }
};

TEST(CardSort, EqualsThePlainStableSortWithTheDuplicateRule) {
  const SortDescriptor orders[] = {
      kStandardSortOrder,
      by({SortKey::LastName, SortKey::Zipcode}),
      by({SortKey::Update}),  // copies of a card may lie far apart
      SortDescriptor{},       // unsorted: only the duplicate rule acts
      by({SortKey::City, SortKey::Date1, SortKey::Phone, SortKey::FirstName}),
  };
  struct Path {
    const char* name;
    CardSortOptions options;
    bool external;
  };
  // The budgets are in bytes, at 160 a card. 3000 bytes hold 18 cards, which gives many small
  // runs, and 100000 hold exactly 625. A budget of 1 GiB keeps all the sizes used here in memory.
  const Path paths[] = {
      {"in memory", {std::uint64_t{1} << 30, 1}, false},
      {"in memory on threads", {std::uint64_t{1} << 30, 3}, false},
      {"through scratch files", {3000, 0}, true},
      {"through scratch files, larger runs", {100000, 0}, true},
  };
  std::mt19937 rng(1234);
  // 199, 200 and 201 lie around the block limit of 200 cards; 201 needs a second block holding a
  // single card.
  for (std::size_t n : {0, 1, 199, 200, 201, 5000}) {
    std::vector<CardRecord> cards = random_cards(rng, n);
    for (const auto& d : orders) {
      std::vector<CardRecord> want = reference_sort(cards, d);
      for (const Path& p : paths) {
        SCOPED_TRACE(testing::Message() << n << " cards, " << p.name);
        // A new bench for each run means a new directory, so files left by one path cannot show up
        // in the check of the next.
        SortBench b;
        CardSortResult r = b.sort(cards, d, p.options);
        ASSERT_TRUE(r.complete());
        // Scratch files are expected only when the cards exceed the budget. 201 cards are 32160
        // bytes, which is external at 3000 but not at 100000; 5000 cards are 800000 bytes and
        // external at both.
        EXPECT_EQ(r.external, p.external && n * kCardSize > p.options.memory_budget);
        EXPECT_EQ(r.cards_read, n);
        EXPECT_EQ(r.cards_written, want.size());
        CardFileHeader h;
        std::vector<CardRecord> got = b.result(&h);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want);
        EXPECT_EQ(h.descriptor(), d);
        EXPECT_EQ(h.kind(), kKindOther);
        EXPECT_FALSE(b.scratch_left());
      }
    }
  }
}

// The merge on threads cuts the sorted pieces into ranges; the result must be the one-thread
// order whatever the cuts: ties (runs of cards the keys do not tell apart, longer than a range),
// same cards kept once, cards whose packed fields are damaged carried through, and every kind of
// key. The one-thread order is checked against the reference above.
TEST(CardSort, TheMergeOnThreadsGivesTheOneThreadOrder) {
  std::mt19937 rng(77);
  auto with_damage = [&](std::vector<CardRecord> cards) {
    for (std::size_t i = 0; i < cards.size(); i += 97) {
      cards[i].zip()[0] = static_cast<std::uint8_t>(0xA0 + i % 7);  // not a digit: a damaged ZIP code
      cards[i].phone()[2] = 0xEE;
      cards[i].set_date2(static_cast<std::uint16_t>(0xFFF0 + i % 9));
    }
    return cards;
  };
  // Three cards, each copied many times with only the update date changed: one long run of
  // cards equal under most orders, most of them same cards.
  std::vector<CardRecord> copies;
  for (std::size_t i = 0; i < 60000; ++i) {
    CardRecord c = make_card({.last = i % 3 == 0 ? "Lee" : "lee", .first = i % 3 == 2 ? "Bo" : "Al"});
    c.set_update_date(static_cast<std::uint16_t>(30000 + i % 5000));
    copies.push_back(c);
  }
  struct Case {
    const char* name;
    std::vector<CardRecord> cards;
  };
  const Case cases[] = {
      {"4,095 cards (one piece)", random_cards(rng, 4095)},
      {"4,096 cards", random_cards(rng, 4096)},
      {"20,000 cards, damaged ones among them", with_damage(random_cards(rng, 20000))},
      {"60,000 copies of three cards", copies},
  };
  std::vector<SortDescriptor> orders = {kStandardSortOrder, by({SortKey::Update, SortKey::LastName}), SortDescriptor{}};
  for (int k = 0; k < kSortKeys; ++k) orders.push_back(by({static_cast<SortKey>(k)}));
  for (const Case& c : cases) {
    std::vector<const CardRecord*> file;
    for (const CardRecord& card : c.cards) file.push_back(&card);
    for (const SortDescriptor& d : orders) {
      const std::vector<std::uint32_t> plain = sorted_survivors(file, d, 1);
      for (int threads : {2, 3, 8}) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << threads << " threads, first key "
                                        << static_cast<int>(std::find(d.priority.begin(), d.priority.end(), 1) -
                                                            d.priority.begin()));
        EXPECT_TRUE(sorted_survivors(file, d, threads) == plain);
      }
    }
  }
}

// Past the size where the sort uses its threads and writes in several large pieces, the two
// paths (each checked against the reference above on smaller files) still agree card for card.
TEST(CardSort, ALargeFileSortsAlikeInMemoryAndThroughScratchFiles) {
  std::mt19937 rng(42);
  std::vector<CardRecord> cards = random_cards(rng, 120000);
  // Leaving aside case, comments and update date, the pools give at most 7*4*5*5*2*3*2 = 8400
  // different cards, so nearly the whole file would be dropped as duplicates. Spreading date 2
  // over 9000 values keeps most cards distinct, which the lower bound of 110000 written cards
  // relies on.
  for (std::size_t i = 0; i < cards.size(); ++i) cards[i].set_date2(static_cast<std::uint16_t>(i % 9000));
  for (std::size_t i = 0; i < 3000; ++i) {
    // Repeats every 31st card up to index 92969 at the end of the file with another update date,
    // so the originals must give way to copies that lie far behind them. The card is copied out
    // first because push_back may move the vector's storage.
    CardRecord copy = cards[i * 31];
    copy.set_update_date(static_cast<std::uint16_t>(40000 + i));
    cards.push_back(copy);
  }
  for (const auto& d : {kStandardSortOrder, by({SortKey::Update, SortKey::LastName}), SortDescriptor{}}) {
    SortBench in_memory, external;
    // The progress climbs from 0 to the cards written, in several steps on both paths.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> steps_a, steps_b;
    // 123000 cards take 19680000 bytes. The external budget of 4 MiB holds about 26000 of them,
    // while the default budget is expected to hold them all.
    CardSortOptions in_memory_options, external_options{4u << 20, 0};
    in_memory_options.progress = [&](std::uint64_t w, std::uint64_t t) { steps_a.emplace_back(w, t); };
    external_options.progress = [&](std::uint64_t w, std::uint64_t t) { steps_b.emplace_back(w, t); };
    CardSortResult a = in_memory.sort(cards, d, in_memory_options);
    CardSortResult b = external.sort(cards, d, external_options);
    ASSERT_TRUE(a.complete() && b.complete());
    for (const auto* steps : {&steps_a, &steps_b}) {
      ASSERT_GT(steps->size(), 3u);
      EXPECT_EQ(steps->front().first, 0u);
      // Both paths are measured against the count from the in-memory sort, so this also checks
      // that the external one reports the same total.
      EXPECT_EQ(steps->back(), std::make_pair(a.cards_written, a.cards_written));
      for (std::size_t i = 1; i < steps->size(); ++i) {
        EXPECT_GE((*steps)[i].first, (*steps)[i - 1].first);
        EXPECT_LE((*steps)[i].first, (*steps)[i].second);
      }
    }
    EXPECT_FALSE(a.external);
    EXPECT_TRUE(b.external);
    EXPECT_GT(a.cards_written, 110000u);
    EXPECT_LT(a.cards_written, cards.size());
    // Compares whole files byte for byte, so the header and the block layout must match as well as
    // the cards.
    EXPECT_EQ(qs::test::read_file(in_memory.file("LIST.CFD")), qs::test::read_file(external.file("LIST.CFD")));
  }
}

// Through scratch files an order without the update date is one sort whose cards equal under
// the keys are cleared of copies as they come out of the merge: groups larger than the merge
// holds, copies at both ends of such a group, runs of the smallest size, and the two-sort path
// beside them.
TEST(CardSort, LargeGroupsOfEqualKeysKeepTheLastCopyThroughScratchFiles) {
  std::mt19937 rng(7);
  std::vector<CardRecord> cards = random_cards(rng, 6000);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    cards[i].set_date2(static_cast<std::uint16_t>(i % 1500));
    cards[i].set_date1(i % 4 == 0 ? 0 : 1);  // under DATE1 alone: groups of 1500 and 4500
  }
  for (std::size_t i = 0; i < 300; ++i) {
    CardRecord copy = cards[i];  // a copy of an early card near the end of the file
    copy.set_update_date(static_cast<std::uint16_t>(41000 + i));
    cards.push_back(copy);
  }
  const SortDescriptor orders[] = {by({SortKey::Date1}), SortDescriptor{}, kStandardSortOrder,
                                   by({SortKey::Update, SortKey::Date1})};
  for (const auto& d : orders) {
    std::vector<CardRecord> want = reference_sort(cards, d);
    for (std::uint64_t budget : {std::uint64_t{1}, std::uint64_t{5000}, std::uint64_t{300000}}) {
      SCOPED_TRACE(testing::Message() << "budget " << budget);
      SortBench b;
      CardSortResult r = b.sort(cards, d, {budget, 0});
      ASSERT_TRUE(r.complete());
      EXPECT_TRUE(r.external);
      EXPECT_TRUE(b.result() == want);
      EXPECT_FALSE(b.scratch_left());
    }
  }
}

TEST(CardSort, TwoCardsDifferingOnlyInTheUpdateDateLeaveTheLaterInTheFile) {
  // The card that stands first in the file has the higher update date, 31000 against 30000.
  // Keeping the other one shows that the place in the file decides, not the date.
  CardRecord first = make_card({.last = "Baker", .update = 31000});
  CardRecord later = make_card({.last = "Baker", .comments = "new", .update = 30000});
  CardRecord other = make_card({.last = "Adams"});
  // Three cards are 480 bytes, so a budget of 400 forces scratch files while 1 MiB does not.
  for (std::uint64_t budget : {std::uint64_t{1} << 20, std::uint64_t{400}}) {
    SortBench b;
    ASSERT_TRUE(b.sort({first, other, later}, kStandardSortOrder, {budget, 0}).complete());
    EXPECT_EQ(b.result(), (std::vector<CardRecord>{other, later}));
  }
}

TEST(CardSort, AOneBlockFileAndAHeaderOnlyFile) {
  std::mt19937 rng(7);
  std::vector<CardRecord> cards = random_cards(rng, 150);
  SortBench b;
  ASSERT_TRUE(b.sort(cards, kStandardSortOrder).complete());
  EXPECT_EQ(b.result(), reference_sort(cards, kStandardSortOrder));

  SortBench empty;
  ASSERT_TRUE(empty.sort({}, kStandardSortOrder).complete());
  CardFileHeader h;
  EXPECT_TRUE(empty.result(&h).empty());
  // An empty result must not add an empty block: the file stays as long as its header, yet the
  // header still receives the new sort order.
  EXPECT_EQ(qs::test::read_file(empty.file("LIST.CFD")).size(), kHeaderSize);
  EXPECT_EQ(h.descriptor(), kStandardSortOrder);
}

TEST(CardSort, TheKindAndReservedBytesOfTheHeaderStay) {
  SortBench b;
  // Goes through the steps of SortBench::sort by hand, because that helper would write the file
  // again and lose the changed header byte.
  test::write_card_file(b.file("LIST.CFD"), {make_card({})}, kKindMaster, SortDescriptor{});
  std::vector<std::uint8_t> bytes = qs::test::read_file(b.file("LIST.CFD"));
  bytes[20] = 0x5A;
  qs::test::write_file(b.file("LIST.CFD"), bytes);
  b.slots.set_name(slot::kTextFile, "LIST.CFD");
  ASSERT_TRUE(b.slots.open(slot::kTextFile));
  ASSERT_TRUE(b.slots.read_header(slot::kTextFile));
  ASSERT_TRUE(sort_card_file(b.slots, slot::kTextFile, by({SortKey::LastName})).complete());
  CardFileHeader h;
  b.result(&h);
  EXPECT_EQ(h.kind(), kKindMaster);
  EXPECT_EQ(h.bytes[20], 0x5A);
  EXPECT_EQ(h.descriptor(), by({SortKey::LastName}));
}

TEST(CardSort, FailuresLeaveTheFileAsItWasAndNoScratchFiles) {
  std::mt19937 rng(99);
  std::vector<CardRecord> cards = random_cards(rng, 700);
  struct Case {
    const char* name;
    std::uint64_t budget;
    std::int64_t write_budget;  // bytes the disk takes before it is full
    CardSortStop stop;
  };
  // The 700 cards take 112000 bytes. A memory budget of 20000 holds 125 of them and so forces
  // scratch files; the write budget then sets how far the sort gets before the disk is full.
  const Case cases[] = {
      {"disk full writing TEMPFILE.CFD in memory", 1u << 30, 50000, CardSortStop::DiskFull},
      {"disk full writing a scratch file", 20000, 30000, CardSortStop::DiskFull},
      {"disk full late in the merge", 20000, 250000, CardSortStop::DiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SortBench b;
    test::write_card_file(b.file("LIST.CFD"), cards, kKindOther, SortDescriptor{});
    std::vector<std::uint8_t> before = qs::test::read_file(b.file("LIST.CFD"));
    b.slots.set_name(slot::kTextFile, "LIST.CFD");
    ASSERT_TRUE(b.slots.open(slot::kTextFile));
    ASSERT_TRUE(b.slots.read_header(slot::kTextFile));
    // Set after the input is written, the slot opened and the header read, so that the whole
    // allowance is left for the writes of the sort itself.
    b.m.disk().faults().write_budget = c.write_budget;
    CardSortResult r = sort_card_file(b.slots, slot::kTextFile, kStandardSortOrder, {c.budget, 0});
    b.m.disk().faults().write_budget.reset();
    EXPECT_EQ(r.stop, c.stop);
    EXPECT_EQ(qs::test::read_file(b.file("LIST.CFD")), before);
    EXPECT_FALSE(b.scratch_left());
  }
}

// Another program cutting the file short while the sort holds it mapped: the sort goes on over
// zeros where the pages were, then keeps nothing it made of them.
TEST(CardSort, AFileCutShortWhileItIsSortedIsNotWrittenOver) {
  std::mt19937 rng(7);
  std::vector<CardRecord> cards = random_cards(rng, 60000);
  SortBench b;
  const std::string path = b.file("LIST.CFD");
  const off_t cut_to = 4096 * 16;
  bool cut = false;
  CardSortOptions options;
  options.progress = [&](std::uint64_t, std::uint64_t) {
    if (!cut) {
      ASSERT_EQ(::truncate(path.c_str(), cut_to), 0);
    }
    cut = true;
  };
  CardSortResult r = b.sort(cards, kStandardSortOrder, options);
  ASSERT_TRUE(cut);
  EXPECT_FALSE(r.external);
  EXPECT_EQ(r.stop, CardSortStop::FileCut);
  EXPECT_EQ(qs::test::read_file(path).size(), static_cast<std::size_t>(cut_to));
  EXPECT_FALSE(b.scratch_left());
}

TEST(CardSort, ADamagedBlockIsRefusedOnBothPaths) {
  std::mt19937 rng(5);
  std::vector<CardRecord> cards = random_cards(rng, 450);
  for (std::uint64_t budget : {std::uint64_t{1} << 30, std::uint64_t{5000}}) {
    SortBench b;
    test::write_card_file(b.file("LIST.CFD"), cards, kKindOther, SortDescriptor{});
    std::vector<std::uint8_t> bytes = qs::test::read_file(b.file("LIST.CFD"));
    // 450 cards make blocks of 200, 200 and 50. The last still claims 50 cards, or 8000 bytes, but
    // has 7993. The header is intact, so opening succeeds and the sort has to find the damage
    // while reading.
    bytes.resize(bytes.size() - 7);  // the last block runs past the end
    qs::test::write_file(b.file("LIST.CFD"), bytes);
    b.slots.set_name(slot::kTextFile, "LIST.CFD");
    ASSERT_TRUE(b.slots.open(slot::kTextFile));
    ASSERT_TRUE(b.slots.read_header(slot::kTextFile));
    CardSortResult r = sort_card_file(b.slots, slot::kTextFile, kStandardSortOrder, {budget, 0});
    EXPECT_EQ(r.stop, CardSortStop::NotCardFile);
    EXPECT_EQ(qs::test::read_file(b.file("LIST.CFD")), bytes);
    EXPECT_FALSE(b.scratch_left());
  }
}

// The suite's readers take blocks that are not full before the last, and empty ones; the sort
// takes them too and writes the usual layout.
TEST(CardSort, BlocksThatAreNotFullSortOnBothPaths) {
  std::mt19937 rng(11);
  std::vector<CardRecord> cards = random_cards(rng, 420);
  std::vector<std::uint8_t> bytes(kHeaderSize, 0);
  CardFileHeader h = CardFileHeader::make(kKindOther, SortDescriptor{});
  std::copy(h.bytes.begin(), h.bytes.end(), bytes.begin());
  std::size_t at = 0;
  // The counts add up to 420, the number of cards made above. None is larger than 255, so the low
  // byte carries the count and the high byte is zero.
  for (std::size_t n : {3, 0, 200, 17, 0, 200}) {
    bytes.push_back(static_cast<std::uint8_t>(n));
    bytes.push_back(0);
    for (std::size_t i = 0; i < n; ++i, ++at) bytes.insert(bytes.end(), cards[at].bytes.begin(), cards[at].bytes.end());
  }
  // Keeps the expected cards equal to those written if the block counts are changed to a smaller
  // sum.
  cards.resize(at);
  for (std::uint64_t budget : {std::uint64_t{1} << 30, std::uint64_t{20000}}) {
    SortBench b;
    qs::test::write_file(b.file("LIST.CFD"), bytes);
    b.slots.set_name(slot::kTextFile, "LIST.CFD");
    ASSERT_TRUE(b.slots.open(slot::kTextFile));
    ASSERT_TRUE(b.slots.read_header(slot::kTextFile));
    CardSortResult r = sort_card_file(b.slots, slot::kTextFile, kStandardSortOrder, {budget, 0});
    ASSERT_TRUE(r.complete());
    EXPECT_EQ(r.cards_read, cards.size());
    // The reader behind result fails on a short block before the end, so this also checks that the
    // sort has packed the cards into full blocks.
    EXPECT_EQ(b.result(), reference_sort(cards, kStandardSortOrder));
  }
}

TEST(SortPrefix, NeverDisagreesWithTheFullComparison) {
  // Strings that are prefixes of each other, contain a zero byte, or differ only in case.
  std::vector<CardRecord> cards;
  // The two 16-letter names differ in their last letter alone, so a prefix that covers fewer
  // letters ties on them and leaves the decision to the full comparison.
  for (const char* city : {"", "A", "a", "AB", "Ab", "B", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOQ"}) {
    for (const char* zip : {"10000-0000", "10000-0001"}) cards.push_back(make_card({.zip = zip, .city = city}));
  }
  CardRecord zero = make_card({.city = "AB"});
  // Replaces the B and leaves the length byte at 2. The city is now one byte longer than "A" but
  // looks the same once a shorter string is padded with zeros, so a prefix must not put the two in
  // the wrong order.
  zero.bytes[locate_strings(zero).offset[static_cast<int>(CardField::City)] + 1] = 0;  // "A\0"
  cards.push_back(zero);
  for (const auto& d : {kStandardSortOrder, by({SortKey::City}), by({SortKey::Date1, SortKey::RefCode, SortKey::City})}) {
    CardOrder order(d);
    SortPrefixBuilder b(order);
    for (const auto& x : cards) {
      for (const auto& y : cards) {
        SortPrefix px = b.make(x), py = b.make(y);
        CompareResult r = compare_keys(x, y, order);
        // The rule runs one way: a smaller prefix must mean that the card comes first, while equal
        // prefixes say nothing and are not checked. A prefix that contradicted compare_keys would
        // put cards in the wrong place.
        if (px < py) {
          EXPECT_EQ(r, CompareResult::AFirst);
        }
        if (py < px) {
          EXPECT_EQ(r, CompareResult::BFirst);
        }
      }
      for (const auto& y : cards) {
        // Same cards must have equal hashes, for instance cities "AB" and "Ab" with one ZIP.
        // Different cards may share a hash, so the opposite is not tested.
        if (same_card(x, y)) {
          EXPECT_EQ(same_card_hash(x), same_card_hash(y));
        }
      }
    }
  }
}

}  // namespace
}  // namespace qs::cardstore

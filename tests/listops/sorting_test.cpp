// FILE SORTING: the priority rules of the sort-key menu, and whole sorts through the dialogue.
#include "listops/sorting.h"

#include <gtest/gtest.h>

#include "cardstore/card_compare.h"
#include "vocabulary/le_bytes.h"
#include "list_fixtures.h"
#include "listops/sort_key_menu.h"
#include "vocabulary/chain_exit.h"
#include "support/temp_dir.h"

namespace qs::listops {
namespace {

using cardstore::CardRecord;
using cardstore::SortDescriptor;
using cardstore::SortKey;

// The cards of a card file and its header, read straight from disk.
std::vector<CardRecord> read_cards(const std::string& path, cardstore::CardFileHeader* header = nullptr) {
  std::vector<std::uint8_t> b = qs::test::read_file(path);
  std::vector<CardRecord> cards;
  if (b.size() < cardstore::kHeaderSize) return cards;
  if (header) std::copy_n(b.begin(), cardstore::kHeaderSize, header->bytes.begin());
  for (std::size_t at = cardstore::kHeaderSize; at + 2 <= b.size();) {
    std::size_t n = get_u16(b, at);
    at += 2;
    for (std::size_t i = 0; i < n && at + cardstore::kCardSize <= b.size(); ++i, at += cardstore::kCardSize) {
      CardRecord c;
      std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), cardstore::kCardSize, c.bytes.begin());
      cards.push_back(c);
    }
  }
  return cards;
}

SortDescriptor by(std::initializer_list<SortKey> keys) {
  SortDescriptor d;
  std::uint8_t p = 1;
  for (SortKey k : keys) d[k] = p++;
  return d;
}

TEST(SortKeyPriorities, EnterAndDelFollowTheRules) {
  // From the standard order, as the program starts: LAST NAME then ZIPCODE take 1 and 2, the
  // keys they passed move down behind them.
  SortKeyPriorities w(cardstore::kStandardSortOrder);
  EXPECT_EQ(w.enter(SortKey::LastName), SortKeyPriorities::Enter::Given);
  EXPECT_EQ(w.enter(SortKey::Zipcode), SortKeyPriorities::Enter::Given);
  EXPECT_EQ(w.order(), (SortDescriptor{{2, 0, 3, 4, 1, 5, 6, 0, 7, 8, 0, 0, 0, 0}}));
  // A key given a priority in this menu cannot be given another.
  EXPECT_EQ(w.enter(SortKey::LastName), SortKeyPriorities::Enter::Refused);
  EXPECT_TRUE(w.remove(SortKey::LastName));
  EXPECT_EQ(w.order(), (SortDescriptor{{1, 0, 2, 3, 0, 4, 5, 0, 6, 7, 0, 0, 0, 0}}));
  EXPECT_FALSE(w.remove(SortKey::LastName));  // no priority to take away
  EXPECT_FALSE(w.remove(SortKey::Phone));

  // From nothing: DEL of the last key given brings the next priority back to it.
  SortKeyPriorities z(SortDescriptor{});
  z.enter(SortKey::City);
  z.enter(SortKey::Phone);
  EXPECT_TRUE(z.remove(SortKey::Phone));
  EXPECT_EQ(z.next_priority(), 2);
  z.enter(SortKey::Date1);
  EXPECT_EQ(z.order(), by({SortKey::City, SortKey::Date1}));

  // The menu finishes by itself once the next priority passes 13.
  SortKeyPriorities all(SortDescriptor{});
  for (int k = 0; k < 12; ++k) EXPECT_EQ(all.enter(static_cast<SortKey>(k)), SortKeyPriorities::Enter::Given);
  EXPECT_EQ(all.enter(static_cast<SortKey>(12)), SortKeyPriorities::Enter::Finished);
}

struct SortingTest : ::testing::Test {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path()};
  ListContext ctx{m};

  void SetUp() override { m.set_idle_limit_seconds(1); }
  std::string file(const std::string& n) const { return dir.file(n); }
  void run(const std::string& keys) {
    m.type(keys);
    ctx.d.box(3, 11, 23, 75, ui::attr::kNormal);
    try {
      sorting(ctx);
    } catch (const KeysExhausted&) {
      ADD_FAILURE() << "left waiting for keys:\n" << m.dump();
    }
  }
  std::size_t alerts() const { return m.count_tones(ToneUse::Alert); }
};

std::vector<CardRecord> mixed_cards() {
  return {
      test::make_card({.zip = "30000-0000", .last = "Young", .city = "Atlanta"}),
      test::make_card({.zip = "10000-0000", .last = "Brown", .city = "Boston"}),
      test::make_card({.zip = "10000-0000", .last = "Adams", .company = "B CO", .city = "Boston"}),
      test::make_card({.zip = "10000-0000", .last = "Clark", .company = "A CO", .city = "Boston"}),
      test::make_card({.zip = "10000-0000", .last = "Adams", .city = "Albany"}),
      test::make_card({.zip = "20000-0000", .last = "Adams", .city = "Dover"}),
      test::make_card({.zip = "10000-0000", .last = "Adams", .city = "Albany", .ref = 7}),
  };
}

void expect_sorted(const std::vector<CardRecord>& got, const SortDescriptor& d, std::size_t n) {
  ASSERT_EQ(got.size(), n);
  cardstore::CardOrder order(d);
  for (std::size_t i = 1; i < got.size(); ++i) {
    EXPECT_NE(cardstore::compare_keys(got[i - 1], got[i], order), cardstore::CompareResult::BFirst) << i;
  }
}

// USE STANDARD SORT? YES on an other file: ZIP code, city, company, last name, title, first
// name, address, Reference Nr; the header records it and keeps the kind.
TEST_F(SortingTest, StandardSortOfAnOtherFile) {
  test::write_card_file(file("LIST.CFD"), mixed_cards(), cardstore::kKindOther, SortDescriptor{});
  run("LIST{ENTER}Y");
  EXPECT_EQ(m.text_at(4, 12, 22), "FILE TO SORT: LIST.CFD");
  EXPECT_EQ(m.text_at(6, 12, 39), "SELECT SORT KEYS USE STANDARD SORT? YES");
  cardstore::CardFileHeader h;
  std::vector<CardRecord> got = read_cards(file("LIST.CFD"), &h);
  std::vector<std::string> names, cities;
  for (const auto& c : got) {
    names.emplace_back(cardstore::field_text(c, cardstore::CardField::LastName));
    cities.emplace_back(cardstore::field_text(c, cardstore::CardField::City));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Adams", "Adams", "Brown", "Clark", "Adams", "Adams", "Young"}));
  EXPECT_EQ(cities, (std::vector<std::string>{"Albany", "Albany", "Boston", "Boston", "Boston", "Dover", "Atlanta"}));
  EXPECT_EQ(got[1].ref_nr(), 7);
  EXPECT_EQ(h.descriptor(), cardstore::kStandardSortOrder);
  EXPECT_EQ(h.kind(), cardstore::kKindOther);
  EXPECT_EQ(ctx.current_sort, cardstore::kStandardSortOrder);
  EXPECT_FALSE(qs::test::file_exists(file("TEMPFILE.CFD")));
  EXPECT_EQ(m.text_at(11, 76, 4), "    ");  // BUSY gone
  // The card counter followed the writing to its end.
  EXPECT_EQ(m.text_at(24, 12, 22), "Card 007 of 007 cards.");
}

// NO: the menu from the current order; ENTER on LAST NAME, then on ZIPCODE, END. The menu shows
// the priorities beside the keys and the file is sorted by them.
TEST_F(SortingTest, SortKeyMenuLastNameThenZipcode) {
  test::write_card_file(file("LIST.CFD"), mixed_cards(), cardstore::kKindOther, SortDescriptor{});
  run("LIST{ENTER}N{DOWN*4}{ENTER}{ENTER}{UP*4}{ENTER}{END}");
  const SortDescriptor want{{2, 0, 3, 4, 1, 5, 6, 0, 7, 8, 0, 0, 0, 0}};
  EXPECT_EQ(ctx.current_sort, want);
  EXPECT_EQ(alerts(), 1u);  // the second ENTER on LAST NAME
  EXPECT_EQ(m.text_at(6, 48, 13), "ZIPCODE     2");
  EXPECT_EQ(m.text_at(10, 48, 13), "LAST NAME   1");
  EXPECT_EQ(m.text_at(7, 48, 13), "STATE        ");
  EXPECT_EQ(m.text_at(19, 48, 13), "UPDATE       ");
  cardstore::CardFileHeader h;
  std::vector<CardRecord> got = read_cards(file("LIST.CFD"), &h);
  EXPECT_EQ(h.descriptor(), want);
  expect_sorted(got, want, 7);
  EXPECT_EQ(cardstore::field_text(got[0], cardstore::CardField::City), "Albany");
  EXPECT_EQ(cardstore::field_text(got.back(), cardstore::CardField::LastName), "Young");
}

// ESC in the menu keeps the order and asks again; ESC on the question goes back to the name.
TEST_F(SortingTest, EscapesStepBack) {
  test::write_card_file(file("LIST.CFD"), mixed_cards(), cardstore::kKindOther, SortDescriptor{});
  const std::vector<std::uint8_t> before = qs::test::read_file(file("LIST.CFD"));
  run("LIST{ENTER}N{DOWN*4}{ENTER}{ESC}{ESC}{ESC}");
  EXPECT_EQ(ctx.current_sort, cardstore::kStandardSortOrder);
  EXPECT_EQ(qs::test::read_file(file("LIST.CFD")), before);
}

// The disk-space check: free space equal to the file's size is enough; one byte less on the
// fixed disk gives the not-enough-space text and leaves the file alone.
TEST_F(SortingTest, FreeSpaceExactlyTheFileSizeIsEnough) {
  test::write_card_file(file("LIST.CFD"), mixed_cards(), cardstore::kKindOther, SortDescriptor{});
  const std::vector<std::uint8_t> before = qs::test::read_file(file("LIST.CFD"));
  m.disk().faults().free_space = before.size() - 1;
  run("LIST{ENTER}Y{ENTER}");
  EXPECT_EQ(qs::test::read_file(file("LIST.CFD")), before);
  EXPECT_GE(alerts(), 1u);

  m.disk().faults().free_space = before.size();
  run("LIST{ENTER}Y");
  cardstore::CardFileHeader h;
  expect_sorted(read_cards(file("LIST.CFD"), &h), cardstore::kStandardSortOrder, 7);
  EXPECT_EQ(h.descriptor(), cardstore::kStandardSortOrder);
}

// A file that is not a card file, one that is not there, and the scratch file itself: the
// messages, the name asked again.
TEST_F(SortingTest, AFileThatCannotBeSortedIsAskedForAgain) {
  qs::test::write_file(file("NOTES.CFD"), std::string("just some text, no header"));
  test::write_card_file(file("LIST.CFD"), mixed_cards(), cardstore::kKindOther, SortDescriptor{});
  test::write_card_file(file("TEMPFILE.CFD"), mixed_cards(), cardstore::kKindOther, SortDescriptor{});
  m.type("tempfile{ENTER}{ENTER}");
  m.type("NOTES{ENTER}{ENTER}");
  m.type("GONE{ENTER}{ENTER}");
  run("LIST{ENTER}Y");
  EXPECT_EQ(qs::test::read_file(file("NOTES.CFD")).size(), 25u);
  expect_sorted(read_cards(file("LIST.CFD")), cardstore::kStandardSortOrder, 7);
}

// A large file through the scratch files (a tiny sort budget), with duplicates that differ only in
// the update date: the later one in the file stays.
TEST_F(SortingTest, ThroughScratchFilesTheLaterDuplicateStays) {
  std::vector<CardRecord> cards = test::numbered_cards(10000, 450);
  std::reverse(cards.begin(), cards.end());
  CardRecord dup = cards[100];
  dup.set_update_date(20000);
  cards.push_back(dup);
  m.set_setting("QUILLSET_SORT_MEMORY", "20000");
  test::write_card_file(file("LIST.CFD"), cards, cardstore::kKindOther, SortDescriptor{});
  run("LIST{ENTER}Y ");  // the blank passes the count of the cards kept once
  EXPECT_EQ(m.text_at(1, 12, 48), "1 SAME CARD KEPT ONCE (THE ONE LAST IN THE FILE)");
  std::vector<CardRecord> got = read_cards(file("LIST.CFD"));
  expect_sorted(got, cardstore::kStandardSortOrder, 450);
  EXPECT_EQ(got[349].update_date(), 20000);
  std::vector<std::string> names;
  EXPECT_TRUE(m.disk().list_files(names));
  EXPECT_EQ(names, std::vector<std::string>{"LIST.CFD"});
}

// Damaged cards are carried through the sort as they were and named by their numbers in the
// file as it was, whether the sort holds the file in memory or goes through scratch files.
TEST_F(SortingTest, DamagedCardsAreCarriedThroughAndNamed) {
  for (const char* memory : {"", "400"}) {
    SCOPED_TRACE(memory);
    if (*memory) m.set_setting("QUILLSET_SORT_MEMORY", memory);
    std::vector<CardRecord> cards = test::numbered_cards(10000, 5);
    std::reverse(cards.begin(), cards.end());
    cards[1].bytes[cardstore::kTextAreaOffset] = 200;  // a length byte past the text area
    cards[3].phone()[2] = 0xAB;                         // telephone digits that are none
    const CardRecord first = cards[1], second = cards[3];
    test::write_card_file(file("LIST.CFD"), cards, cardstore::kKindOther, SortDescriptor{});
    run("LIST{ENTER}Y ");
    EXPECT_EQ(m.text_at(1, 12, 41), "DAMAGED CARDS KEPT AS THEY WERE: LIST.CFD");
    EXPECT_EQ(m.text_at(2, 12, 54), "CARDS 2, 4 (2 IN ALL). cfdtool check shows the damage.");
    std::vector<CardRecord> got = read_cards(file("LIST.CFD"));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(std::count(got.begin(), got.end(), first), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), second), 1);
  }
}

}  // namespace
}  // namespace qs::listops

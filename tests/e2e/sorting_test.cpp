// SORTING through the quillset launcher in a real terminal: an other card file made by gencards
// (two blocks, a few near-duplicates among its cards) sorted by LAST NAME then ZIPCODE chosen in
// the sort-key menu, the standard keys it starts with taken out with DEL. The file read back
// holds its cards in that order, equal ones in their order in the file, a card that is the same
// card as a later one left out, under a header that records the order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "e2e/card_lists.h"
#include "e2e/suite_run.h"

namespace qs::e2e {
namespace {

using cardstore::CardRecord;

// Text keys compare with a to z folded to capitals, a shorter text first when it is the start
// of the other; ZIP code and telephone as five bytes; numbers as numbers.
int text_order(const std::string& a, const std::string& b) {
  auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const int x = fold(static_cast<unsigned char>(a[i])), y = fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
int bytes_order(const CardRecord& a, const CardRecord& b, std::size_t at) {
  for (std::size_t i = at; i < at + 5; ++i) {
    if (a.bytes[i] != b.bytes[i]) return a.bytes[i] < b.bytes[i] ? -1 : 1;
  }
  return 0;
}
int number_order(unsigned a, unsigned b) { return a == b ? 0 : (a < b ? -1 : 1); }

int by_last_name_then_zip(const CardRecord& a, const CardRecord& b) {
  const int r = text_order(card_fields(a).last, card_fields(b).last);
  return r != 0 ? r : bytes_order(a, b, 0);
}

// The same card: every field but the comments and the date of last update agrees.
bool same_card(const CardRecord& a, const CardRecord& b) {
  const Card x = card_fields(a), y = card_fields(b);
  return bytes_order(a, b, 0) == 0 && text_order(x.state, y.state) == 0 && text_order(x.city, y.city) == 0 &&
         text_order(x.company, y.company) == 0 && text_order(x.last, y.last) == 0 &&
         text_order(x.title, y.title) == 0 && text_order(x.first, y.first) == 0 &&
         text_order(x.middle, y.middle) == 0 && text_order(x.street, y.street) == 0 &&
         number_order(x.ref, y.ref) == 0 && bytes_order(a, b, 5) == 0 && x.date1 == y.date1 && x.date2 == y.date2;
}

TEST(SortingThroughQuillset, OtherFileByLastNameThenZipcode) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SuiteRun s("sorting");
  ASSERT_TRUE(gencards_file(s.dir.file("PEOPLE.CFD"), 300, 5));
  const CardFile before = read_card_file(s.dir.file("PEOPLE.CFD"));
  ASSERT_TRUE(before.ok);
  ASSERT_EQ(before.cards.size(), 300u);

  // What the sort must give: a stable sort by the two keys, then of the cards that are the same
  // card only the one that stood last in the file.
  std::vector<std::size_t> order(before.cards.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return by_last_name_then_zip(before.cards[a], before.cards[b]) < 0;
  });
  std::vector<CardRecord> expected;
  for (std::size_t i : order) {
    bool later_twin = false;
    for (std::size_t j = i + 1; j < before.cards.size() && !later_twin; ++j) {
      later_twin = same_card(before.cards[i], before.cards[j]);
    }
    if (!later_twin) expected.push_back(before.cards[i]);
  }
  ASSERT_LT(expected.size(), before.cards.size()) << "the list should hold a few twins";

  auto& t = s.term;
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(s.to_panel()) << t.dump();
  s.choose(kToSorting);
  ASSERT_TRUE(t.wait_for("FILE TO SORT:")) << t.dump();
  t.text("PEOPLE.CFD");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("USE STANDARD SORT?")) << t.dump();
  t.keys("n");
  // The priorities beside the fourteen keys (rows 6 to 19, column 60), blank for 0.
  auto priorities = [&t] {
    std::string p;
    for (int r = 6; r < 20; ++r) p += cells(t.row(r), 60, 1);
    return p;
  };
  auto shows = [&](const std::string& want) {
    for (int i = 0; i < 300 && priorities() != want; ++i) t.wait_for("never shown", 0.01);
    return priorities() == want;
  };
  // The menu starts from the standard order (ZIPCODE, STATE, CITY, COMPANY, LAST NAME, TITLE,
  // FIRST NAME, MI, ADDRESS, REF CODE, PHONE NRS, DATE 1, DATE 2, UPDATE).
  ASSERT_TRUE(shows("1 23456 78    ")) << t.dump();
  t.keys("Down Down Down Down Enter");  // LAST NAME first
  ASSERT_TRUE(shows("2 34156 78    ")) << t.dump();
  t.keys("Up Up Up Up Enter");  // ZIPCODE second
  ASSERT_TRUE(shows("2 34156 78    ")) << t.dump();
  // DEL on CITY, COMPANY, TITLE, FIRST NAME, ADDRESS and REF CODE.
  t.keys("Down Down DC Down DC Down Down DC Down DC Down Down DC Down DC");
  ASSERT_TRUE(shows("2   1         ")) << t.dump();
  t.keys("End");
  // The earlier copies of same cards are gone, and the sort says how many.
  const std::size_t kept_once = before.cards.size() - expected.size();
  ASSERT_TRUE(t.wait_for(std::to_string(kept_once) + (kept_once == 1 ? " SAME CARD KEPT ONCE" : " SAME CARDS KEPT ONCE")))
      << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();
  ASSERT_TRUE(s.leave()) << t.dump();

  const CardFile after = read_card_file(s.dir.file("PEOPLE.CFD"));
  ASSERT_TRUE(after.ok);
  EXPECT_EQ(after.kind, cardstore::kKindOther);
  cardstore::SortDescriptor d{};
  d[cardstore::SortKey::LastName] = 1;
  d[cardstore::SortKey::Zipcode] = 2;
  EXPECT_EQ(after.descriptor, d);
  ASSERT_EQ(after.cards.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(after.cards[i], expected[i]) << "card " << i << ": " << card_fields(after.cards[i]).last << " / "
                                           << card_fields(expected[i]).last;
  }
  EXPECT_FALSE(qs::test::file_exists(s.dir.file("TEMPFILE.CFD")));
}

}  // namespace
}  // namespace qs::e2e

// QSETCARD's start and its own main panel: the chain codes it ends with, the memory check, the
// requests it runs itself.
#include <gtest/gtest.h>

#include <cstdio>

#include "editor_bench.h"
#include "platform/headless_machine.h"

namespace qs::cardeditor::test {
namespace {

TEST(Qsetcard, PanelChoicesEndWithTheirChainCodes) {
  const std::pair<const char*, int> cases[] = {
      {"{LEFT}{F5}", 0x13},     // PRINTING on OTHER FILES
      {"{LEFT}{ENTER}", 3},     // PRINTING
      {"{UP}{UP}{ENTER}", 2},   // SORTING
      {"{DOWN}{LEFT}{ENTER}", 4},  // WORD PROCESSOR
      {"{DOWN}{ENTER}", 5},     // EXTRACT/COMBINE FILES and IMPORT/EXPORT FILES
      {"{ESC}Y", 7},
  };
  for (auto [keys, code] : cases) {
    Bench b;
    EXPECT_EQ(b.run(0, keys), code) << keys;
  }
}

TEST(Qsetcard, StartRequestsForOtherProgramsEndAtOnce) {
  const std::pair<int, int> cases[] = {{2, 2}, {3, 3}, {0x13, 0x13}, {4, 4}, {5, 5}};
  for (auto [start, code] : cases) {
    Bench b;
    EXPECT_EQ(b.run(static_cast<std::uint8_t>(start), ""), code) << start;
  }
}

TEST(Qsetcard, NotEnoughMemoryEndsWithEight) {
  Bench b;
  b.m.set_setting("QUILLSET_MEMORY_LIMIT", "65536");
  EXPECT_EQ(b.run(1, ""), 8);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

TEST(Qsetcard, UnknownRequestAlertsAndShowsThePanel) {
  Bench b;
  EXPECT_EQ(b.run(9, "{ESC}Y"), 7);
  EXPECT_GE(b.m.count_tones(ToneUse::Alert), 1u);
  EXPECT_EQ(b.m.at_key(0).text_at(1, 12, 35), "Select function to be performed-or ");
}

TEST(Qsetcard, AddNewDataChosenOnItsOwnPanel) {
  Bench b;
  // ADD NEW DATA is the cell above the centre; END at once, then leave.
  EXPECT_EQ(b.run(0, "{UP}{ENTER}{END}Y{ESC}Y"), 7);
  EXPECT_NE(b.first_showing(3, 29, "ADD NEW DATA TO MASTER FILES"), nullptr);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

// A MASTER FILE that is no card file any more stops the save; the changes are kept and named
// with it. The next function then offers to set them aside and goes on (here on an other file);
// set aside, they wait for the file to be mended and are saved at the first start after that.
TEST(Qsetcard, ADamagedMasterFileLeavesTheUserFreeToWorkOn) {
  Bench b;
  const std::string damaged = "not a card file at all";
  qs::test::write_file(b.file("ZIP5050.CFD"), damaged);
  TypedCard held;
  held.last = "Held";
  held.zip = "50001";
  TypedCard other;
  other.last = "Member";
  std::string keys = card_keys(held) + "{END}Y" + "{SPACE}{SPACE}" +  // the two messages of the stopped save
                     "{UP}{F5}" + "club{ENTER}" + "Y" + card_keys(other) + "{END}Y" + "{ESC}Y";
  ASSERT_EQ(b.run(1, keys), 7);
  EXPECT_NE(b.first_showing(2, 12, "Cannot read ZIP5050.CFD. They are saved at the next start."), nullptr);
  const qs::test::Snapshot* asked = b.first_showing(2, 12, "Set them aside in HOLDFORM.001 and go on? ");
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->text_at(1, 12, 46), "HOLDFORM.CFD NOT SAVED-CANNOT READ ZIP5050.CFD");
  CardFileImage club = read_cards(b.file("club.CFD"));
  ASSERT_EQ(club.cards.size(), 1u);
  EXPECT_EQ(last_name(club.cards[0]), "Member");
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
  CardFileImage aside = read_cards(b.file("HOLDFORM.001"), cardstore::kHoldingHeaderSize);
  ASSERT_EQ(aside.cards.size(), 1u);
  EXPECT_EQ(last_name(aside.cards[0]), "Held");

  // Started again with the file still damaged: the changes wait, nothing is written.
  ASSERT_EQ(b.run(0, "{ESC}Y"), 7);
  EXPECT_TRUE(b.exists("HOLDFORM.001"));
  EXPECT_EQ(qs::test::read_file(b.file("ZIP5050.CFD")), std::vector<std::uint8_t>(damaged.begin(), damaged.end()));
  // Mended (here: taken away): the next start saves them.
  std::remove(b.file("ZIP5050.CFD").c_str());
  ASSERT_EQ(b.run(0, "{ESC}Y"), 7);
  EXPECT_FALSE(b.exists("HOLDFORM.001"));
  CardFileImage five = read_cards(b.file("ZIP5050.CFD"));
  ASSERT_EQ(five.cards.size(), 1u);
  EXPECT_EQ(last_name(five.cards[0]), "Held");
}

TEST(Qsetcard, HeldChangesNotSetAsideKeepTheFunctionFromStarting) {
  Bench b;
  qs::test::write_file(b.file("ZIP5050.CFD"), std::string("not a card file at all"));
  TypedCard held;
  held.zip = "50001";
  // Killed after the tenth card: the holding file holds them for the next start.
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += card_keys(held);
  ASSERT_FALSE(b.run(1, ten).has_value());
  std::vector<std::uint8_t> journal = qs::test::read_file(b.file("HOLDFORM.CFD"));
  ASSERT_GT(journal.size(), 64u);
  // ADD NEW DATA asks, and NO leaves them where they are: no card form, nothing set aside.
  b.m.snapshots.clear();
  ASSERT_EQ(b.run(0, "{UP}{ENTER}N{ESC}Y"), 7);
  EXPECT_NE(b.first_showing(2, 12, "Set them aside in HOLDFORM.001 and go on? "), nullptr);
  EXPECT_EQ(qs::test::read_file(b.file("HOLDFORM.CFD")), journal);
  EXPECT_FALSE(b.exists("HOLDFORM.001"));
  EXPECT_EQ(b.first_showing(4, 12, "Reference "), nullptr);
}

}  // namespace
}  // namespace qs::cardeditor::test

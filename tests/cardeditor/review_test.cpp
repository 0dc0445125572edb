// REVIEW/CHANGE FILES through QSETCARD's entry function: the search by ZIP range, the browser's
// keys, the pending changes in the holding file, and the files after saving.
#include <gtest/gtest.h>

#include <algorithm>

#include "cardstore/card_compare.h"
#include "cardstore/card_record.h"
#include "cardstore/dates.h"
#include "cardstore/file_slot.h"
#include "cardeditor/help_messages.h"
#include "listops/list_help.h"
#include "support/card_file_bytes.h"
#include "editor_bench.h"
#include "platform/headless_machine.h"
#include "ui/dialogue.h"

namespace qs::cardeditor::test {
namespace {

using cardstore::CardField;
using cardstore::CardRecord;

// The criteria dialogue answered as it stands: every card of every MASTER FILE.
constexpr const char* kAllCards = "{ENTER}{ENTER}{ENTER}{END}";
constexpr const char* kLeave = "{ESC}Y";  // on the panel
constexpr const char* kNotCardFile = "ERROR-Input file not a QUILLSET file.";

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

std::uint16_t today_number() {
  std::uint16_t n = 0;
  EXPECT_TRUE(cardstore::parse_date("5-1-1988", n));
  return n;
}

std::vector<CardRecord> numbered(int n, const std::string& zip = "30301") {
  std::vector<CardRecord> cards;
  for (int i = 1; i <= n; ++i) cards.push_back(file_card("N" + qs::ui::number_text(i, 3), zip));
  return cards;
}

bool ever_shown(const Bench& b, int row, int col, const std::string& text) {
  return b.first_showing(row, col, text) != nullptr;
}

// A card whose ZIP bytes are no digits sorts above every range: it must not end the walk of its
// MASTER FILE. It is named and passed over, and the cards after it are still found.
TEST(Review, ADamagedCardIsNamedAndTheCardsAfterItAreStillFound) {
  struct Case {
    const char* what;
    void (*damage)(cardstore::CardRecord&);
  };
  const Case cases[] = {
      {"ZIP bytes that are no digits", [](cardstore::CardRecord& c) { c.zip()[1] = 0xAB; c.zip()[2] = 0xCD; }},
      {"texts that run past the card", [](cardstore::CardRecord& c) { c.bytes[cardstore::kTextAreaOffset] = 200; }},
  };
  for (const Case& k : cases) {
    Bench b;
    std::vector<cardstore::CardRecord> cards = numbered(36, "70301");
    k.damage(cards[1]);
    write_master_files(b, cards);
    // The message stands while the file is read on.
    std::vector<std::string> shown;
    b.m.disk().faults().inject = [&](DiskOp op, const std::string&) {
      if (op == DiskOp::Read) shown.push_back(b.m.text_at(1, 12, 40));
      return 0;
    };
    ASSERT_FALSE(b.run(6, std::string(kAllCards)).has_value()) << k.what;
    EXPECT_NE(std::find(shown.begin(), shown.end(), "DAMAGED CARD SKIPPED: ZIP7070.CFD CARD 2"), shown.end()) << k.what;
    EXPECT_EQ(b.m.text_at(24, 12, 22), "Card 001 of 035 cards.") << k.what;
  }
}

TEST(Review, ZipRangeReadsOnlyItsMasterFilesAndStopsAboveIt) {
  Bench b;
  qs::test::write_file(b.file("ZIP2020.CFD"), std::string("not a card file"));
  qs::test::write_file(b.file("ZIP5050.CFD"), std::string("not a card file"));
  write_card_file(b.file("ZIP3030.CFD"), {file_card("Adams", "30301")}, 'M', cardstore::kStandardSortOrder);
  // ZIP4040.CFD: one block with a card in range and one above it, then a damaged block that a
  // reader going past the card above the range would refuse.
  write_card_file(b.file("ZIP4040.CFD"), {file_card("Baker", "41000"), file_card("Clark", "46000")}, 'M',
                  cardstore::kStandardSortOrder);
  std::vector<std::uint8_t> four = qs::test::read_file(b.file("ZIP4040.CFD"));
  four.insert(four.end(), {0xFF, 0xFF, 1, 2, 3});
  qs::test::write_file(b.file("ZIP4040.CFD"), four);

  ASSERT_EQ(b.run(6, std::string("30000{ENTER}45000{ENTER}{ENTER}{END}") + "{PGDN}{PGDN}" + kLeave), 7);
  EXPECT_FALSE(ever_shown(b, 1, 12, kNotCardFile));
  EXPECT_TRUE(ever_shown(b, 24, 12, "Card 001 of 002 cards."));
  const qs::test::Snapshot* last = b.first_showing(1, 12, "LAST CARD WHICH MEETS SELECTION CRITERIA");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text_at(5, 22, 10), "Baker, Lee");
  EXPECT_EQ(last->text_at(24, 12, 22), "Card 002 of 002 cards.");
  EXPECT_EQ(last->text_at(3, 34, 18), "REVIEW/CHANGE FILE");
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

TEST(Review, TheCriteriaShowTheirHelpLinesAndTheChoiceLegend) {
  Bench b;
  write_master_files(b, {file_card("Adams", "30301")});
  ASSERT_EQ(b.run(6, std::string("{ENTER}{ENTER}{DOWN*4}{UP*4}{ENTER}{END}") + "{PGDN}" + kLeave), 7);
  struct Shown {
    std::size_t key;  // the key the screen waited for
    int row, col;
    std::string text;
  } shown[] = {
      {0, 1, 12, "Enter the lowest zip code of interest."},
      {1, 1, 12, "Enter the highest zip code of interest."},
      {2, 1, 12, "Lets you look at everything within zip code range."},
      {2, 8, 0, "ENTER-Makes"},
      {2, 11, 0, "END-When"},
      {2, 15, 0, "ESC-Cancels"},
      {3, 1, 12, "Lets you apply a Reference Nr range to the selection criteria."},
      {6, 1, 12, "Lets you use one of the pattern matching filters, such as"},
      {6, 2, 12, "exact match or range match."},
  };
  for (const Shown& w : shown) {
    EXPECT_EQ(b.m.at_key(w.key).text_at(w.row, w.col, static_cast<int>(w.text.size())), w.text) << w.key;
  }
}

// The selection dialogue and the card-file prompt read the same table in both programs.
TEST(Review, BothProgramsShowTheSameSelectionMessages) {
  int shared = 0;
  for (int n = 0x22; n <= 0xFF; ++n) {
    qs::test::TempDir dir;
    HeadlessMachine probe(dir.path()), in_editor(dir.path()), in_list(dir.path());
    ui::Dialogue asked(probe);
    if (!listops::selection_help(asked, n)) continue;
    ++shared;
    ui::Dialogue editor(in_editor, card_editor_help);
    ui::Dialogue list(in_list, [](ui::Dialogue& d, int k) { listops::list_help(d, k); });
    editor.show_help(n);
    list.show_help(n);
    EXPECT_NE(in_list.dump(), HeadlessMachine(dir.path()).dump()) << std::hex << n;
    EXPECT_EQ(in_editor.dump(), in_list.dump()) << std::hex << n;
  }
  EXPECT_GT(shared, 0);
}

// REVIEW asks the ZIP range with the same dialogue: a highest code of five digits takes the
// ZIP+4 cards of that ZIP.
TEST(Review, AFiveDigitHighestZipFindsTheZipPlusFourCards) {
  Bench b;
  write_master_files(b, {file_card("Lee", "62704-1234"), file_card("Moe", "62705")});
  ASSERT_EQ(b.run(6, std::string("62704{ENTER}62704{ENTER}{ENTER}{END}") + "{PGDN}{PGDN}" + kLeave), 7);
  EXPECT_TRUE(ever_shown(b, 4, 40, "62704-0000~62704-9999"));
  EXPECT_FALSE(ever_shown(b, 1, 12, "NO CARDS MEET SELECTION CRITERIA"));
  EXPECT_TRUE(ever_shown(b, 24, 12, "Card 001 of 001 cards."));
}

TEST(Review, NoMatchingCard) {
  Bench b;
  write_master_files(b, {file_card("Adams", "30301")});
  ASSERT_EQ(b.run(6, std::string("50000{ENTER}{ENTER}{ENTER}{END}") + "{SPACE}" + kLeave), 7);
  EXPECT_TRUE(ever_shown(b, 1, 12, "NO CARDS MEET SELECTION CRITERIA"));
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

TEST(Review, PgDnOnTheLastCardEndsAndSaves) {
  Bench b;
  write_master_files(b, {file_card("Adams", "30301", "keep me", 5)});
  // Changed (PgUp in the form stays on this card), then PGDN past the last card.
  ASSERT_EQ(b.run(6, std::string(kAllCards) + "{F1}{ENTER}Zed{PGUP}Y" + "{PGDN}" + kLeave), 7);
  EXPECT_TRUE(ever_shown(b, 0, 12, "Changing this entry."));
  CardFileImage img = read_cards(b.file("ZIP3030.CFD"));
  ASSERT_EQ(img.cards.size(), 1u);
  EXPECT_EQ(last_name(img.cards[0]), "Zed");
  EXPECT_EQ(cardstore::field_text(img.cards[0], CardField::Comments), "keep me");
  EXPECT_EQ(img.cards[0].update_date(), today_number());
  EXPECT_EQ(img.cards[0].state(), cardstore::CARD_STORED);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
  EXPECT_FALSE(b.exists("TEMPFILE.CFD"));
}

// The holding file's pending changes: count and state bytes, in order.
std::vector<std::uint8_t> held_states(const Bench& b) {
  CardFileImage img = read_cards(b.file("HOLDFORM.CFD"), cardstore::kHoldingHeaderSize);
  std::vector<std::uint8_t> states;
  for (const auto& c : img.cards) states.push_back(c.state());
  return states;
}

TEST(Review, ChangedTwiceAddsOneDeletionCopyAndAKilledReviewIsReplayed) {
  Bench b;
  write_master_files(b, {file_card("Adams", "30301")});
  ASSERT_FALSE(b.run(6, std::string(kAllCards) + "{F1}{ENTER}Zed{PGUP}Y{F1}{ENTER}Zoe{PGUP}Y{F5}").has_value());
  std::vector<std::uint8_t> want{cardstore::CARD_INSERT, cardstore::CARD_DELETE};
  EXPECT_EQ(held_states(b), want);
  CardFileImage held = read_cards(b.file("HOLDFORM.CFD"), cardstore::kHoldingHeaderSize);
  EXPECT_EQ(last_name(held.cards[0]), "Zoe");
  EXPECT_EQ(last_name(held.cards[1]), "Adams");
  // The next start saves what the holding file holds.
  ASSERT_EQ(b.run(0, kLeave), 7);
  CardFileImage img = read_cards(b.file("ZIP3030.CFD"));
  ASSERT_EQ(img.cards.size(), 1u);
  EXPECT_EQ(last_name(img.cards[0]), "Zoe");
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

// The holding file written before the save could not be: no save starts (a save cut short
// would then lose a card that is in neither file), the card file stays as it was, and the
// holding file keeps the change written after it was made, for the next start to save.
TEST(Review, AFailedHoldingWriteBeforeTheSaveKeepsTheCardFileAsItWas) {
  const std::string keys = std::string(kAllCards) + "{F1}{ENTER}Zed{PGUP}Y" + "{PGDN}";
  // A run without faults tells how many new versions of the holding file a session makes: the
  // last is the one written before the save.
  int writes = 0;
  {
    Bench b;
    write_master_files(b, {file_card("Adams", "30301")});
    b.m.disk().faults().inject = [&](DiskOp op, const std::string& name) {
      if (op == DiskOp::Create && name.find("HOLDFORM.$$$") != std::string::npos) ++writes;
      return 0;
    };
    ASSERT_EQ(b.run(6, keys + kLeave), 7);
  }
  ASSERT_GE(writes, 2);
  Bench b;
  write_master_files(b, {file_card("Adams", "30301")});
  int seen = 0;
  b.m.disk().faults().inject = [&](DiskOp op, const std::string& name) {
    if (op != DiskOp::Create || name.find("HOLDFORM.$$$") == std::string::npos) return 0;
    return ++seen == writes ? EACCES : 0;
  };
  // A key ends each of the two messages: the write's and the save's.
  ASSERT_EQ(b.run(6, keys + "  " + kLeave), 7);
  EXPECT_TRUE(ever_shown(b, 1, 12, "ACCESS DENIED-FILE OR DIRECTORY IS READ-ONLY"));
  EXPECT_TRUE(ever_shown(b, 1, 12, "SAVE INCOMPLETE-CHANGES NOT SAVED ARE KEPT IN HOLDFORM.CFD"));
  CardFileImage img = read_cards(b.file("ZIP3030.CFD"));
  ASSERT_EQ(img.cards.size(), 1u);
  EXPECT_EQ(last_name(img.cards[0]), "Adams");
  std::vector<std::uint8_t> want{cardstore::CARD_INSERT, cardstore::CARD_DELETE};
  EXPECT_EQ(held_states(b), want);
  // The next start saves it.
  b.m.disk().faults().inject = nullptr;
  ASSERT_EQ(b.run(0, kLeave), 7);
  img = read_cards(b.file("ZIP3030.CFD"));
  ASSERT_EQ(img.cards.size(), 1u);
  EXPECT_EQ(last_name(img.cards[0]), "Zed");
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

TEST(Review, TakenBackChangesLeaveNothingPending) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"{F1}{ESC}{F5}", 0},           // ESC in the Reference Nr of a change
      {"{F9}Y{F10}{F5}", 0},          // deleted, then cancelled
      {"{F9}Y{F5}", 1},               // deleted
      {"{F9}N{F5}", 0},               // not confirmed
  };
  for (auto [keys, held] : cases) {
    Bench b;
    write_master_files(b, {file_card("Adams", "30301")});
    ASSERT_FALSE(b.run(6, std::string(kAllCards) + keys).has_value()) << keys;
    EXPECT_EQ(held_states(b).size(), held) << keys;
    EXPECT_EQ(b.m.text_at(5, 22, 10), "Adams, Lee") << keys;
  }
}

TEST(Review, HoldingFileIsWrittenAfterEveryChange) {
  const std::string change = "{F1}{ENTER}{PGDN}Y";
  const std::pair<std::string, std::size_t> cases[] = {
      {change, 2},                                   // a change and its deletion copy
      {repeat(change, 9), 18},
      {repeat(change, 9) + "{F9}Y{PGDN}{F9}Y", 20},  // and two deletions
  };
  for (const auto& [keys, held] : cases) {
    Bench b;
    write_master_files(b, numbered(12));
    ASSERT_FALSE(b.run(6, kAllCards + keys).has_value()) << keys;
    EXPECT_EQ(held_states(b).size(), held) << keys;
  }
}

TEST(Review, CancelOnAnUnmarkedCardAlerts) {
  Bench b;
  write_master_files(b, {file_card("Adams", "30301")});
  ASSERT_FALSE(b.run(6, std::string(kAllCards) + "{F10}").has_value());
  EXPECT_EQ(b.m.count_tones(ToneUse::Alert), 1u);
}

TEST(Review, CancellingTheDeletionOfAChangedCardKeepsTheChange) {
  Bench b;
  write_master_files(b, {file_card("Adams", "30301")});
  ASSERT_EQ(b.run(6, std::string(kAllCards) + "{F1}{ENTER}Zed{PGUP}Y{F9}Y{F10}{END}Y" + kLeave), 7);
  CardFileImage img = read_cards(b.file("ZIP3030.CFD"));
  ASSERT_EQ(img.cards.size(), 1u);
  EXPECT_EQ(last_name(img.cards[0]), "Zed");
}

TEST(Review, GoToRefusesNumbersOutsideTheSegment) {
  Bench b;
  write_master_files(b, numbered(3));
  ASSERT_FALSE(b.run(6, std::string(kAllCards) + "{F7}0{ENTER}4{ENTER}2{ENTER}").has_value());
  EXPECT_TRUE(ever_shown(b, 2, 12, "Go to which card? [1..003] "));
  EXPECT_EQ(b.m.count_tones(ToneUse::Alert), 2u);
  EXPECT_EQ(b.m.text_at(24, 12, 22), "Card 002 of 003 cards.");
  EXPECT_EQ(b.m.text_at(5, 22, 4), "N002");
}

TEST(Review, UnsortedOtherFileRefusesChangesButPages) {
  Bench b;
  write_card_file(b.file("club.CFD"), {file_card("Zed", "10001"), file_card("Amy", "20002")}, 'S', {});
  std::string keys = std::string("club{ENTER}{SPACE}") + kAllCards + "{F1}{SPACE}{F9}{SPACE}{PGDN}";
  ASSERT_FALSE(b.run(0x16, keys).has_value());
  EXPECT_TRUE(ever_shown(b, 1, 12, "WARNING-This is an UNSORTED FILE"));
  EXPECT_TRUE(ever_shown(b, 1, 12, "UNSORTED FILE-MUST SORT BEFORE MAKING CHANGES"));
  EXPECT_TRUE(ever_shown(b, 3, 30, "REVIEW/CHANGE FILE"));
  // PGDN went on to the second card, in the file's own order.
  EXPECT_EQ(b.m.text_at(5, 22, 8), "Amy, Lee");
  EXPECT_EQ(held_states(b).size(), 0u);
}

// A file of kind 0 has no descriptor to trust: opened in the card editor it takes the current
// order (the standard one here), and a save writes it so, never the bytes the old header held.
TEST(Review, AKindZeroFileIsSavedInTheOrderSettledWhenItWasOpened) {
  struct Case {
    const char* what;
    std::uint8_t chain_code;
    std::string keys;
  } cases[] = {
      {"ADD NEW DATA", 0x11, "old{ENTER}" + card_keys({}) + "{END}Y"},
      {"REVIEW/CHANGE FILES", 0x16, std::string("old{ENTER}") + kAllCards + "{F1}{ENTER}Zed{PGDN}Y{END}Y"},
  };
  cardstore::SortDescriptor by_phone;
  by_phone[cardstore::SortKey::Phone] = 1;
  for (const cardstore::SortDescriptor& stale : {cardstore::SortDescriptor{}, by_phone}) {
    for (const Case& k : cases) {
      Bench b;
      std::vector<std::uint8_t> bytes = qs::test::card_file_bytes({file_card("Adams", "10001")}, 0, stale);
      qs::test::write_file(b.file("old.CFD"), bytes);
      ASSERT_EQ(b.run(k.chain_code, k.keys + kLeave), 7) << k.what;
      EXPECT_FALSE(ever_shown(b, 1, 12, "WARNING")) << k.what;
      CardFileImage img = read_cards(b.file("old.CFD"));
      EXPECT_EQ(img.header, cardstore::CardFileHeader::make('S', cardstore::kStandardSortOrder)) << k.what;
      EXPECT_EQ(img.cards.size(), k.chain_code == 0x11 ? 2u : 1u) << k.what;
      // Reviewed again, it is a sorted file whose cards can be changed.
      ASSERT_EQ(b.run(0x16, std::string("old{ENTER}") + kAllCards + "{F1}{ESC}{ESC}Y" + kLeave), 7) << k.what;
      EXPECT_FALSE(ever_shown(b, 1, 12, "UNSORTED")) << k.what;
    }
  }
}

// The order a kind-0 file is given is the standard one, never the order of a file opened before
// it in the same run: a sorted file is opened and left, then the kind-0 file takes a new card.
TEST(Review, AKindZeroFileOpenedAfterASortedOneTakesTheStandardOrder) {
  struct Case {
    const char* what;
    std::uint8_t chain_code;
    std::string first_file_left;  // keys that open ln.CFD, go back to the panel and choose again
    std::string kind_zero_keys;
    std::size_t cards;
  } cases[] = {
      {"ADD NEW DATA", 0x11, "ln{ENTER}{ESC}Y{UP}{F5}", "k2{ENTER}" + card_keys({}) + "{END}Y", 3},
      {"REVIEW/CHANGE FILES", 0x16, std::string("ln{ENTER}") + kAllCards + "{F1}{ESC}{ESC}Y{RIGHT}{F5}",
       std::string("k2{ENTER}") + kAllCards + "{F1}{ENTER}Zed{PGDN}Y{END}Y", 2},
  };
  cardstore::SortDescriptor by_name;
  by_name[cardstore::SortKey::LastName] = 1;
  by_name[cardstore::SortKey::FirstName] = 2;
  for (const Case& k : cases) {
    Bench b;
    write_card_file(b.file("ln.CFD"), {file_card("Adams", "90001"), file_card("Young", "10001")}, 'S', by_name);
    // In the standard order: ZIP first.
    const std::vector<CardRecord> k2 = {file_card("Young", "10001"), file_card("Adams", "90001")};
    qs::test::write_file(b.file("k2.CFD"), qs::test::card_file_bytes(k2, 0, by_name));
    ASSERT_EQ(b.run(k.chain_code, k.first_file_left + k.kind_zero_keys + kLeave), 7) << k.what;
    CardFileImage img = read_cards(b.file("k2.CFD"));
    EXPECT_EQ(img.header, cardstore::CardFileHeader::make('S', cardstore::kStandardSortOrder)) << k.what;
    ASSERT_EQ(img.cards.size(), k.cards) << k.what;
    for (std::size_t i = 1; i < img.cards.size(); ++i)
      EXPECT_NE(cardstore::compare_cards(img.cards[i - 1], img.cards[i], cardstore::kStandardSortOrder),
                cardstore::CompareResult::BFirst)
          << k.what << " card " << i;
  }
}

TEST(Review, OtherFileThatDoesNotExistCanBeRespecifiedOrAbandoned) {
  Bench b;
  ASSERT_EQ(b.run(0x16, std::string("gone{ENTER}{ENTER}gone{ENTER}{ESC}") + kLeave), 7);
  EXPECT_TRUE(ever_shown(b, 1, 12, "The specified file cannot be found."));
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
  EXPECT_FALSE(b.exists("gone.CFD"));
}

TEST(Review, SegmentsStatusLineAndEscDiscardingEverySegment) {
  Bench b;
  write_master_files(b, numbered(150));
  std::vector<std::uint8_t> before = qs::test::read_file(b.file("ZIP3030.CFD"));
  std::string keys = std::string(kAllCards) + "{F1}" + repeat("{ENTER}", 13) + "changed{ENTER}{WAIT 60}" +
                     "{F7}100{ENTER}{PGDN}" + "{F9}Y" + "{ESC}Y" + kLeave;
  ASSERT_EQ(b.run(6, keys), 7);
  EXPECT_TRUE(ever_shown(b, 24, 12, "Card 001 of more than 100 cards.      "));
  EXPECT_TRUE(ever_shown(b, 24, 12, "Card 001 of 050 cards. Segment 00101..00200"));
  const qs::test::Snapshot* second = b.first_showing(24, 12, "Card 001 of 050 cards.");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->text_at(5, 22, 4), "N101");
  EXPECT_EQ(qs::test::read_file(b.file("ZIP3030.CFD")), before);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

// A selection of exactly one segment is counted and ended as any other.
TEST(Review, ExactlyOneSegmentOfMatchingCards) {
  Bench b;
  write_master_files(b, numbered(100));
  ASSERT_EQ(b.run(6, std::string(kAllCards) + "{F1}{ENTER}{PGDN}Y" + "{F7}100{ENTER}" + "{PGDN}" + kLeave), 7);
  EXPECT_TRUE(ever_shown(b, 24, 12, "Card 001 of 100 cards."));
  const qs::test::Snapshot* last = b.first_showing(24, 12, "Card 100 of 100 cards.");
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text_at(1, 12, 40), "LAST CARD WHICH MEETS SELECTION CRITERIA");
  EXPECT_EQ(last->text_at(5, 22, 4), "N100");
  EXPECT_FALSE(ever_shown(b, 24, 12, "Card 100 of more than"));
  EXPECT_FALSE(ever_shown(b, 1, 12, "NO CARDS MEET SELECTION CRITERIA"));
  // PGDN on the last card ended the review and saved the change.
  EXPECT_EQ(read_cards(b.file("ZIP3030.CFD")).cards[0].update_date(), today_number());
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

TEST(Review, FilesAfterSavingHoldExactlyTheChanges) {
  Bench b;
  CardRecord evans = file_card("Evans", "10001");
  CardRecord adams = file_card("Adams", "30301", "", 1);
  CardRecord baker = file_card("Baker", "30302", "old", 2);
  CardRecord clark = file_card("Clark", "30303", "", 3);
  CardRecord davis = file_card("Davis", "30304", "", 4);
  write_master_files(b, {evans, adams, baker, clark, davis});
  std::vector<std::uint8_t> file1 = qs::test::read_file(b.file("ZIP1010.CFD"));
  std::string keys = std::string(kAllCards) + "{PGDN}" +                       // Evans: nothing
                     "{F1}" + repeat("{ENTER}", 9) + "30305{PGDN}Y" +          // Adams: new ZIP
                     "{F1}" + repeat("{ENTER}", 13) + "new{ENTER}{WAIT 60}" +  // Baker: comments
                     "{F9}Y{PGDN}" +                                           // Clark: deleted
                     "{END}Y" + kLeave;
  ASSERT_EQ(b.run(6, keys), 7);
  EXPECT_EQ(qs::test::read_file(b.file("ZIP1010.CFD")), file1);
  for (int d : {0, 2, 4, 5, 6, 7, 8, 9}) EXPECT_FALSE(b.exists(cardstore::master_file_name(d))) << d;
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
  EXPECT_FALSE(b.exists("TEMPFILE.CFD"));

  CardRecord new_baker = baker;
  cardstore::CardText t = cardstore::unpack_text(baker);
  t[CardField::Comments] = "new";
  ASSERT_EQ(cardstore::pack_text(new_baker, t), cardstore::PackResult::Ok);
  new_baker.set_update_date(today_number());
  CardRecord new_adams = adams;
  ASSERT_TRUE(cardstore::text_to_zip("30305-0000", new_adams));
  new_adams.set_update_date(today_number());

  CardFileImage img = read_cards(b.file("ZIP3030.CFD"));
  EXPECT_EQ(img.header, cardstore::CardFileHeader::make('M', cardstore::kStandardSortOrder));
  const CardRecord* want[] = {&new_baker, &davis, &new_adams};
  ASSERT_EQ(img.cards.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const CardRecord& got = img.cards[i];
    const CardRecord& w = *want[i];
    EXPECT_EQ(cardstore::unpack_text(got), cardstore::unpack_text(w)) << i;
    EXPECT_TRUE(std::equal(got.bytes.begin(), got.bytes.begin() + 12, w.bytes.begin())) << i;
    EXPECT_TRUE(std::equal(got.bytes.begin() + 153, got.bytes.end(), w.bytes.begin() + 153)) << i;
  }
}

TEST(Review, TheChangeBufferNeverTakesMoreThan200Cards) {
  Bench b;
  write_master_files(b, numbered(200));
  const std::string change = "{F1}{ENTER}{PGDN}Y";  // Reference accepted, next card
  // From 160 pending cards on, every tenth more pending card warns and waits.
  const std::string wait = "{WAIT 200}";
  std::string keys = std::string(kAllCards) + repeat(change, 80) + wait + repeat(change, 5) + wait +  // 160, 170
                     repeat(change, 4) + "{F7}100{ENTER}{PGDN}" +   // 178 pending at the segment's end
                     change + wait + repeat(change, 5) + wait +     // 180, 190
                     repeat(change, 4) + change + wait +            // 200
                     "{F1}{F9}" + "{END}Y{WAIT 200}" + kLeave;
  ASSERT_EQ(b.run(6, keys), 7);
  EXPECT_TRUE(ever_shown(b, 1, 12, "CHANGE BUFFER IS FULL-PLEASE PRESS END TO SAVE YOUR WORK"));
  CardFileImage img = read_cards(b.file("ZIP3030.CFD"));
  ASSERT_EQ(img.cards.size(), 200u);
  int updated = 0;
  for (const auto& c : img.cards) updated += c.update_date() == today_number() ? 1 : 0;
  EXPECT_EQ(updated, 100);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

}  // namespace
}  // namespace qs::cardeditor::test

// ADD NEW DATA through QSETCARD's entry function: the form on the screen, the card loop with its
// paging and quitting, the holding file, and the cards saved into the MASTER FILES or an other
// card file.
#include <gtest/gtest.h>

#include <algorithm>

#include "cardstore/card_record.h"
#include "cardstore/file_slot.h"
#include "cardstore/dates.h"
#include "cardstore/sort_descriptor.h"
#include "editor_bench.h"
#include "platform/headless_machine.h"

namespace qs::cardeditor::test {
namespace {

using cardstore::CardField;
using cardstore::CardRecord;

std::string pad(std::string s, std::size_t n = 63) {
  s.resize(n, ' ');
  return s;
}

constexpr const char* kQuitPrompt = "PLEASE CONFIRM: QUIT WITHOUT SAVING CHANGES? ";
constexpr const char* kEndAndLeave = "{END}Y{ESC}Y";  // END in a field, YES; then leave the panel

std::uint16_t today_number() {
  std::uint16_t n = 0;
  EXPECT_TRUE(cardstore::parse_date("5-1-1988", n));
  return n;
}

TEST(AddNewData, FormLayoutOfTheFirstCard) {
  Bench b;
  ASSERT_FALSE(b.run(1, "").has_value());
  auto& m = b.m;
  EXPECT_EQ(m.text_at(3, 11, 65),
            "\xC9" + std::string(17, '\xCD') + "ADD NEW DATA TO MASTER FILES" + std::string(18, '\xCD') + "\xBB");
  EXPECT_NE(m.attr_at(3, 45), m.attr_at(3, 29));  // MASTER FILES highlighted
  EXPECT_EQ(m.text_at(4, 12, 63), pad("Reference 0000"));
  EXPECT_EQ(m.text_at(5, 12, 63), pad("Name"));
  EXPECT_EQ(m.text_at(6, 12, 63), pad("Address"));
  EXPECT_EQ(m.text_at(7, 12, 63), pad(""));
  EXPECT_EQ(m.text_at(8, 12, 63), pad("          City, ST 00000-0000"));
  EXPECT_EQ(m.text_at(11, 12, 63), pad("Telephone (000) 000-0000      Date of Last Update 05 JAN 1988"));
  EXPECT_EQ(m.text_at(13, 12, 63), pad("Date 1:   05 JAN 1988         Date 2: 05 JAN 1988"));
  EXPECT_EQ(m.text_at(15, 12, 63), pad("Comments"));
  for (int r : {9, 10, 12, 14, 16, 17, 18, 19, 20, 21, 22}) EXPECT_EQ(m.text_at(r, 12, 63), pad("")) << r;
  // The Reference Nr is being edited: highlighted, with its help line and the entry legend.
  EXPECT_EQ(m.attr_at(4, 22), m.attr_at(3, 45));
  EXPECT_EQ(m.text_at(1, 12, 35), "This field is for the Reference Nr.");
  EXPECT_EQ(m.text_at(2, 12, 62), "this field any way you wish, but it must be a number [0..9999]");
  EXPECT_EQ(m.text_at(4, 0, 11), "ENTER-Takes");
  EXPECT_EQ(m.text_at(5, 0, 11), "the entry. ");  // each legend line fits the 11 columns
  EXPECT_EQ(m.screen().cursor_row(), 4);
  EXPECT_EQ(m.screen().cursor_col(), 22);
}

TEST(AddNewData, FieldsOfACardAsTyped) {
  Bench b;
  TypedCard c;
  c.ref = "42";
  c.last = "Jones";
  c.first = "Mary";
  c.middle = "K";
  c.title = "Dr.";
  c.company = "Acme Corp";
  c.street = "12 Peach St";
  c.city = "Atlanta";
  c.state = "GA";
  c.zip = "303011234";
  c.phone = "4045551212";
  c.date1 = "1-2-88";
  c.date2 = "3 MAR 1987";
  c.comments = "Met at the fair";
  ASSERT_FALSE(b.run(1, card_keys(c)).has_value());
  // The second card is on the form now: the first is in the entry buffer; show what was shown.
  // The whole card as shown when its comments were accepted.
  const qs::test::Snapshot* s = b.first_showing(15, 22, "Met at the fair");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->text_at(4, 22, 4), "0042");
  EXPECT_EQ(s->text_at(5, 22, 18), "Jones, Mary K Dr. ");
  EXPECT_EQ(s->text_at(6, 22, 10), "Acme Corp ");
  EXPECT_EQ(s->text_at(7, 22, 12), "12 Peach St ");
  EXPECT_EQ(s->text_at(8, 22, 30), "Atlanta, GA 30301-1234        ");
  EXPECT_EQ(s->text_at(11, 22, 14), "(404) 555-1212");
  EXPECT_EQ(s->text_at(13, 22, 11), "01 FEB 1988");
  EXPECT_EQ(s->text_at(13, 50, 11), "03 MAR 1987");
}

TEST(AddNewData, SecondCardKeepsCityStateZipDatesAndReferenceOnly) {
  Bench b;
  TypedCard c;
  c.ref = "42";
  c.company = "Acme Corp";
  c.title = "Dr.";
  c.zip = "303011234";
  c.phone = "4045551212";
  c.date1 = "1-2-88";
  c.date2 = "3-4-88";
  c.comments = "note";
  ASSERT_FALSE(b.run(1, card_keys(c)).has_value());
  const auto& m = b.m;
  EXPECT_EQ(m.text_at(4, 12, 63), pad("Reference 0042"));
  EXPECT_EQ(m.text_at(5, 12, 63), pad("Name"));
  EXPECT_EQ(m.text_at(6, 12, 63), pad("Address"));
  EXPECT_EQ(m.text_at(7, 12, 63), pad(""));
  EXPECT_EQ(m.text_at(8, 12, 63), pad("          Atlanta, GA 30301-0000"));
  EXPECT_EQ(m.text_at(11, 12, 24), "Telephone (000) 000-0000");
  EXPECT_EQ(m.text_at(13, 12, 63), pad("Date 1:   01 FEB 1988         Date 2: 03 APR 1988"));
  EXPECT_EQ(m.text_at(15, 12, 63), pad("Comments"));
}

TEST(AddNewData, EscInTheFirstReferenceAsksAndYesSavesNothing) {
  Bench b;
  // One card stored, ESC on the second goes back to the first, ESC there asks.
  std::string keys = card_keys({}) + "{ESC}{ESC}Y{ESC}Y";
  EXPECT_EQ(b.run(1, keys), 7);
  bool asked = false;
  for (const auto& s : b.m.snapshots) {
    if (s.text_at(2, 12, 45) == kQuitPrompt) asked = true;
  }
  EXPECT_TRUE(asked);
  EXPECT_TRUE(master_cards(b).empty());
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
  EXPECT_FALSE(b.exists("ZIP3030.CFD"));
}

TEST(AddNewData, QuitAnsweredNoStaysOnTheFirstCard) {
  Bench b;
  std::string keys = card_keys({}) + "{ESC}{ESC}N";
  ASSERT_FALSE(b.run(1, keys).has_value());
  // Back on the first card, which is shown from the entry buffer.
  EXPECT_EQ(b.m.text_at(5, 22, 10), "Smith, Ann");
}

TEST(AddNewData, PgDnBeforeTheReferenceIsAcceptedKeepsTheCardUnstored) {
  Bench b;
  ASSERT_EQ(b.run(1, std::string("7{PGDN}Y") + kEndAndLeave), 7);
  // The alert after the form, the same card again (its Reference Nr as typed), nothing saved.
  const qs::test::Snapshot* again = b.first_showing(4, 12, "Reference 0007");
  ASSERT_NE(again, nullptr);
  EXPECT_GE(b.m.count_tones(ToneUse::Alert), 1u);
  EXPECT_TRUE(master_cards(b).empty());
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

TEST(AddNewData, PgUpOnTheFirstCardAlertsAndKeepsIt) {
  Bench b;
  ASSERT_FALSE(b.run(1, "5{ENTER}Brown{PGUP}Y").has_value());
  EXPECT_EQ(b.m.count_tones(ToneUse::Alert), 1u);
  EXPECT_EQ(b.m.text_at(4, 12, 14), "Reference 0005");
  EXPECT_EQ(b.m.text_at(5, 22, 5), "Brown");
}

TEST(AddNewData, PgUpGoesBackToTheCardBefore) {
  Bench b;
  TypedCard second;
  second.last = "Baker";
  ASSERT_FALSE(b.run(1, card_keys({}) + card_keys(second) + "{PGUP}Y{PGUP}Y").has_value());
  EXPECT_EQ(b.m.text_at(5, 22, 10), "Smith, Ann");
}

TEST(AddNewData, CommentsRoomIsWhatTheTextAreaLeaves) {
  struct Case {
    std::string title;
    std::string message;
    std::size_t kept;
  };
  // Names 30, company 34, street 20, city 14 and state 2: 100 characters.
  const Case cases[] = {
      {"", "The comments field can contain 016 characters.", 16},
      {"Professor Emeritus X", "The comments field can contain 012 characters.", 12},  // 4 past 16
  };
  for (const Case& k : cases) {
    Bench b;
    TypedCard c;
    c.last = std::string(10, 'L');
    c.first = std::string(10, 'F');
    c.middle = std::string(10, 'M');
    c.title = k.title;
    c.company = std::string(34, 'C');
    c.street = std::string(20, 'S');
    c.city = std::string(14, 'T');
    c.state = "GA";
    c.comments = std::string(25, 'x');
    ASSERT_EQ(b.run(1, card_keys(c) + kEndAndLeave), 7);
    EXPECT_NE(b.first_showing(22, 12, k.message), nullptr) << k.title;
    std::vector<CardRecord> cards = master_cards(b);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cardstore::field_text(cards[0], CardField::Comments), std::string(k.kept, 'x'));
    EXPECT_EQ(cardstore::field_text(cards[0], CardField::Title), k.title);
  }
}

TEST(AddNewData, NoRoomForCommentsEmptiesThem) {
  Bench b;
  TypedCard c;
  c.last = std::string(30, 'L');
  c.first = "";  // skipped: the last name takes the names' room
  c.company = std::string(34, 'C');
  c.street = std::string(34, 'S');
  c.city = std::string(18, 'T');
  c.state = "GA";
  // The first and middle names are skipped, so their ENTERs are not typed.
  std::string keys = "1{ENTER}" + c.last + "{ENTER}{ENTER}" + c.company + "{ENTER}" + c.street + "{ENTER}" +
                     c.city + "{ENTER}GA{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{SPACE}{WAIT 60}" + kEndAndLeave;
  ASSERT_EQ(b.run(1, keys), 7);
  // The space ends the message's wait, so the screen was kept at that key.
  EXPECT_NE(b.first_showing(22, 12, "There exists no room for comments."), nullptr);
  std::vector<CardRecord> cards = master_cards(b);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cardstore::field_text(cards[0], CardField::LastName), c.last);
  EXPECT_EQ(cardstore::field_text(cards[0], CardField::FirstName), "");
  EXPECT_EQ(cardstore::field_text(cards[0], CardField::Comments), "");
}

TEST(AddNewData, TwoCardsGoIntoTheirMasterFiles) {
  Bench b;
  TypedCard a;
  a.ref = "11";
  a.last = "Adams";
  a.zip = "30301";
  a.city = "Atlanta";
  a.state = "GA";
  a.phone = "4045550100";
  a.comments = "first";
  TypedCard n;
  n.ref = "12";
  n.last = "Nolan";
  n.first = "Pat";
  n.zip = "10001";
  n.city = "New York";
  n.state = "NY";
  ASSERT_EQ(b.run(1, card_keys(a) + card_keys(n) + kEndAndLeave), 7);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
  EXPECT_FALSE(b.exists("TEMPFILE.CFD"));
  for (int d : {0, 2, 4, 5, 6, 7, 8, 9}) EXPECT_FALSE(b.exists(cardstore::master_file_name(d))) << d;

  std::uint16_t today = today_number();
  struct Want {
    const char* file;
    std::array<std::uint8_t, 5> zip;
    const char* last;
    const char* first;
    const char* city;
    const char* state;
    std::uint16_t ref;
    const char* comments;
    std::array<std::uint8_t, 5> phone;
  };
  const Want wants[] = {
      {"ZIP3030.CFD", {0x03, 0x03, 0x01, 0, 0}, "Adams", "Ann", "Atlanta", "GA", 11, "first", {0x40, 0x45, 0x55, 0x01, 0x00}},
      {"ZIP1010.CFD", {0x01, 0x00, 0x01, 0, 0}, "Nolan", "Pat", "New York", "NY", 12, "", {0, 0, 0, 0, 0}},
  };
  for (const Want& w : wants) {
    std::vector<std::uint8_t> bytes = qs::test::read_file(b.file(w.file));
    ASSERT_EQ(bytes.size(), 32u + 2 + 160) << w.file;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CFDM");
    EXPECT_TRUE(std::equal(cardstore::kStandardSortOrder.priority.begin(), cardstore::kStandardSortOrder.priority.end(),
                           bytes.begin() + 4));
    EXPECT_EQ(bytes[32], 1);
    EXPECT_EQ(bytes[33], 0);
    CardRecord c;
    std::copy(bytes.begin() + 34, bytes.end(), c.bytes.begin());
    EXPECT_TRUE(std::equal(w.zip.begin(), w.zip.end(), c.zip().begin())) << w.file;
    EXPECT_TRUE(std::equal(w.phone.begin(), w.phone.end(), c.phone().begin())) << w.file;
    EXPECT_EQ(c.update_date(), today);
    EXPECT_EQ(c.date1(), today);
    EXPECT_EQ(c.date2(), today);
    EXPECT_EQ(c.ref_nr(), w.ref);
    EXPECT_EQ(c.state(), cardstore::CARD_STORED);
    cardstore::CardText t = cardstore::unpack_text(c);
    cardstore::CardText want;
    want[CardField::LastName] = w.last;
    want[CardField::FirstName] = w.first;
    want[CardField::Street] = "1 Main St";
    want[CardField::City] = w.city;
    want[CardField::State] = w.state;
    want[CardField::Comments] = w.comments;
    EXPECT_EQ(t, want) << w.file;
    // The text area as packed: title, last name, first name, ... from byte 12.
    EXPECT_EQ(c.bytes[12], 0);
    EXPECT_EQ(c.bytes[13], std::string(w.last).size());
  }
}

// The holding file after n stored cards: its header names the MASTER FILES and its block holds
// the cards of the last write.
void expect_holding(const Bench& b, std::size_t cards) {
  std::vector<std::uint8_t> bytes = qs::test::read_file(b.file("HOLDFORM.CFD"));
  ASSERT_EQ(bytes.size(), cards == 0 ? 64 : 64 + 2 + 160 * cards);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CFDM");
  EXPECT_EQ(std::string(bytes.begin() + 33, bytes.begin() + 33 + bytes[32]), "ZIP0000.CFD");
  CardFileImage img = read_cards(b.file("HOLDFORM.CFD"), cardstore::kHoldingHeaderSize);
  ASSERT_EQ(img.cards.size(), cards);
  for (std::size_t i = 0; i < cards; ++i) {
    EXPECT_EQ(last_name(img.cards[i]), "Card" + std::to_string(i + 1));
    EXPECT_EQ(img.cards[i].state(), cardstore::CARD_INSERT);
    EXPECT_EQ(img.cards[i].ref_nr(), i + 1);
  }
}

std::string numbered_cards(int from, int to) {
  std::string keys;
  for (int i = from; i <= to; ++i) {
    TypedCard c;
    c.ref = std::to_string(i);
    c.last = "Card" + std::to_string(i);
    keys += card_keys(c);
  }
  return keys;
}

TEST(AddNewData, HoldingFileIsWrittenAfterEveryStoredCard) {
  const std::pair<int, std::size_t> cases[] = {{0, 0}, {1, 1}, {3, 3}, {10, 10}, {25, 25}};
  for (auto [typed, held] : cases) {
    Bench b;
    ASSERT_FALSE(b.run(1, numbered_cards(1, typed)).has_value()) << typed;
    expect_holding(b, held);
    EXPECT_TRUE(master_cards(b).empty());
  }
}

TEST(AddNewData, AnInterruptedRunIsSavedOnceAtTheNextStart) {
  Bench b;
  // Twelve cards typed, the twelfth only half: the run ends there as if killed.
  ASSERT_FALSE(b.run(1, numbered_cards(1, 11) + "12{ENTER}Card12{ENTER}").has_value());
  expect_holding(b, 11);
  ASSERT_EQ(b.run(0, "{ESC}Y"), 7);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
  std::vector<CardRecord> cards = master_cards(b);
  ASSERT_EQ(cards.size(), 11u);
  for (const CardRecord& c : cards) EXPECT_EQ(c.state(), cardstore::CARD_STORED);
  // Started once more: nothing comes in twice.
  ASSERT_EQ(b.run(0, "{ESC}Y"), 7);
  EXPECT_EQ(master_cards(b).size(), 11u);
}

// The holding file written before the save could not be: no save starts (a card neither saved
// nor held would be lost if it stopped), entry goes on at the card on screen, and END again
// saves every card.
TEST(AddNewData, AFailedHoldingWriteBeforeTheSaveLetsEntryGoOn) {
  const std::string typed = numbered_cards(1, 2) + "{END}Y";
  auto holding_creates = [](DiskOp op, const std::string& name) {
    return op == DiskOp::Create && name.find("HOLDFORM.$$$") != std::string::npos;
  };
  int writes = 0;  // in a run without faults; the last is the one before the save
  {
    Bench b;
    b.m.disk().faults().inject = [&](DiskOp op, const std::string& name) {
      if (holding_creates(op, name)) ++writes;
      return 0;
    };
    ASSERT_EQ(b.run(1, typed + "{ESC}Y"), 7);
    ASSERT_EQ(master_cards(b).size(), 2u);
  }
  Bench b;
  int seen = 0;
  bool retried = false, saved_early = false;
  b.m.disk().faults().inject = [&](DiskOp op, const std::string& name) {
    if (!holding_creates(op, name)) return 0;
    if (seen == writes) {  // the second END's write: nothing may have been saved before it
      retried = true;
      saved_early = !master_cards(b).empty();
    }
    return ++seen == writes ? EACCES : 0;
  };
  // A key ends the write's message; END again, then leave the panel.
  ASSERT_EQ(b.run(1, typed + " {END}Y{ESC}Y"), 7);
  EXPECT_TRUE(retried);
  EXPECT_FALSE(saved_early);
  EXPECT_TRUE(b.first_showing(1, 12, "ACCESS DENIED-FILE OR DIRECTORY IS READ-ONLY") != nullptr);
  EXPECT_EQ(master_cards(b).size(), 2u);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

TEST(AddNewData, TheFullEntryBufferIsSavedAndEntryGoesOn) {
  Bench b;
  std::string keys;
  for (int i = 1; i <= 201; ++i) keys += "{ENTER}N" + std::to_string(i) + "{PGDN}Y";
  ASSERT_FALSE(b.run(1, keys).has_value());
  // The first 200 are saved, the 201st is in the entry buffer and the holding file.
  EXPECT_EQ(master_cards(b).size(), 200u);
  EXPECT_EQ(qs::test::read_file(b.file("HOLDFORM.CFD")).size(), 64u + 2 + 160);
  ASSERT_EQ(b.run(1, "{END}Y{ESC}Y"), 7);  // a new run saves it first; nothing more typed
  ASSERT_EQ(master_cards(b).size(), 201u);
  Bench c;
  ASSERT_EQ(c.run(1, keys + "{END}Y{ESC}Y"), 7);
  std::vector<CardRecord> cards = master_cards(c);
  ASSERT_EQ(cards.size(), 201u);
  EXPECT_FALSE(c.exists("HOLDFORM.CFD"));
}

// Typed ahead without a pause: the change buffer is empty while adding, so no capacity warning
// stands in the way, and every card comes out with the number typed for it.
TEST(AddNewData, TwoHundredCardsTypedAheadAreStoredWithTheirNumbers) {
  Bench b;
  std::string keys;
  for (int i = 1; i <= 200; ++i) keys += std::to_string(i) + "{ENTER}N" + std::to_string(i) + "{PGDN}Y";
  ASSERT_EQ(b.run(1, keys + kEndAndLeave), 7);
  EXPECT_EQ(b.m.count_tones(ToneUse::Buzz), 200u + 2);  // the PGDN and END questions, the exit
  EXPECT_EQ(b.first_showing(1, 12, "CHANGE BUFFER"), nullptr);
  std::vector<CardRecord> cards = master_cards(b);
  ASSERT_EQ(cards.size(), 200u);
  std::vector<bool> seen(201, false);
  for (const CardRecord& c : cards) {
    ASSERT_GE(c.ref_nr(), 1);
    ASSERT_LE(c.ref_nr(), 200);
    EXPECT_EQ(last_name(c), "N" + std::to_string(c.ref_nr()));
    seen[c.ref_nr()] = true;
  }
  EXPECT_EQ(std::count(seen.begin() + 1, seen.end(), true), 200);
}

TEST(AddNewData, OtherFileOfferedNameCreatesAnEmptyCardFile) {
  Bench b;
  ASSERT_EQ(b.run(0x11, std::string("{ENTER}") + kEndAndLeave), 7);
  std::vector<std::uint8_t> bytes = qs::test::read_file(b.file("CARDFILE.CFD"));
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CFDS");
  EXPECT_TRUE(std::equal(cardstore::kStandardSortOrder.priority.begin(), cardstore::kStandardSortOrder.priority.end(),
                         bytes.begin() + 4));
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

TEST(AddNewData, OtherFileGetsTheCardsInItsOwnOrder) {
  Bench b;
  TypedCard x;
  x.last = "Zeta";
  x.zip = "90210";
  TypedCard y;
  y.last = "Alpha";
  y.zip = "90210";
  ASSERT_EQ(b.run(0x11, "friends{ENTER}" + card_keys(x) + card_keys(y) + kEndAndLeave), 7);
  CardFileImage img = read_cards(b.file("friends.CFD"));
  EXPECT_EQ(img.header.kind(), 'S');
  ASSERT_EQ(img.cards.size(), 2u);
  EXPECT_EQ(last_name(img.cards[0]), "Alpha");
  EXPECT_EQ(last_name(img.cards[1]), "Zeta");
  EXPECT_FALSE(b.exists("ZIP9090.CFD"));
}

// The name the directory listing shows can be typed: Müller is the file Müller.CFD, named in
// UTF-8 on disk, and a new name in the PC's letters makes a file of that UTF-8 name.
TEST(AddNewData, AFileNameWithThePcsLettersIsTheFileOfThatName) {
  Bench b;
  write_card_file(b.file("M\xC3\xBCller.CFD"), {file_card("Adams", "10001")}, 'S', cardstore::kStandardSortOrder);
  ASSERT_EQ(b.run(0x11, "M\u00fcller{ENTER}" + card_keys({}) + kEndAndLeave), 7);
  EXPECT_EQ(read_cards(b.file("M\xC3\xBCller.CFD")).cards.size(), 2u);
  EXPECT_FALSE(b.exists("Mller.CFD"));
  EXPECT_NE(b.first_showing(3, 50, "M\x81ller.CFD\xCD"), nullptr);  // the heading shows it as typed
  ASSERT_EQ(b.run(0x11, "Ni\u00f1os{ENTER}" + card_keys({}) + kEndAndLeave), 7);
  EXPECT_EQ(read_cards(b.file("Ni\xC3\xB1os.CFD")).cards.size(), 1u);
}

TEST(AddNewData, OtherFileThatIsNotACardFileAsksAgain) {
  Bench b;
  qs::test::write_file(b.file("NOTES.CFD"), std::string("hello there, not cards"));
  ASSERT_FALSE(b.run(0x11, "NOTES.CFD{ENTER}{SPACE}").has_value());
  EXPECT_NE(b.first_showing(1, 12, "ERROR-Input file not a QUILLSET file."), nullptr);
  // The name is offered again for correction, the frame's line after it.
  EXPECT_EQ(b.m.text_at(3, 50, 12), "NOTES.CFD\xCD\xCD\xCD");
  EXPECT_EQ(b.m.text_at(4, 12, 13), "NAME OF FILE?");
}

TEST(AddNewData, EscAtTheNamePromptGoesBackToThePanel) {
  Bench b;
  ASSERT_EQ(b.run(0x11, "{ESC}{ESC}Y"), 7);
  EXPECT_FALSE(b.exists("CARDFILE.CFD"));
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

}  // namespace
}  // namespace qs::cardeditor::test

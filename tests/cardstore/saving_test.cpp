/*
 * Runs the save of pending card changes and checks the files, the outcome and the screen text that
 * result. Changes are appended to an entry buffer, then either merged at once by
 * save_pending_changes or first written to HOLDFORM.CFD and merged from there by a replay, as
 * after a reset. Without other_files each change goes to the master file of its first ZIP digit;
 * with it, to the one file named in the card file slot. Several cases make a step fail and expect
 * the target to keep its old bytes, with no TEMPFILE.CFD left. Each test builds its own bench, so
 * nothing carries over between tests, while within one the order of create, add, write, clear and
 * replay matters.
 */
#include "cardstore/disk_space.h"
#include "cardstore/saving.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

#include "card_fixtures.h"
#include "cardstore/card_compare.h"

namespace qs::cardstore {
namespace {

using test::CardSpec;
using test::make_card;

// One bench is one run of the program: the three buffers and the holding state last as long as it
// does. The holding state has to outlive single calls, since holding_file_write keeps there the
// card count it last warned about. The buffers are held by pointer, so their blocks lie on the
// heap and not in the test's stack frame.
struct SaveBench : test::StoreBench {
  std::unique_ptr<BlockBuffer> entry = std::make_unique<BlockBuffer>();
  std::unique_ptr<BlockBuffer> change = std::make_unique<BlockBuffer>();
  std::unique_ptr<BlockBuffer> filebuf = std::make_unique<BlockBuffer>();
  HoldingState holding;

  // The order is fixed by the aggregate: entry, change, file. Swapping the first two would save
  // the wrong set of cards.
  ChangeBuffers buffers() { return {*entry, *change, *filebuf}; }
  // The state argument overwrites whatever card_state the spec carries, so a card that must keep
  // its own state is appended to the entry buffer directly. A failed ASSERT here returns from this
  // helper but does not end the calling test.
  void add(CardSpec s, std::uint8_t state = CARD_INSERT) {
    s.card_state = state;
    ASSERT_TRUE(entry->append(make_card(s)));
  }
  // The last argument picks the source: false saves the entry buffer, as while adding cards; true
  // saves the change buffer, as from review.
  SaveOutcome save(SaveTarget t = {}) { return save_pending_changes(slots, buffers(), t, false); }
  std::vector<CardRecord> cards(const std::string& name, CardFileHeader* h = nullptr) {
    return test::read_card_file(file(name), h);
  }
  // Hands the cards over in the order given, so a caller that wants a valid master file must list
  // them in standard order.
  void master(int d, const std::vector<CardRecord>& cards) {
    test::write_card_file(file(master_file_name(d)), cards, kKindMaster, kStandardSortOrder);
  }
};

// Gives cards that differ just in ZIP code and last name; all other fields keep the defaults of
// CardSpec, so two calls with the same arguments make the same card.
CardSpec zip(const char* z, const char* last = "Smith") {
  CardSpec s;
  s.zip = z;
  s.last = last;
  return s;
}

// Looks at neighbours and fails only when the later one belongs strictly first. Cards the order
// cannot tell apart therefore pass, and so do lists of no card or one card.
bool is_sorted_standard(const std::vector<CardRecord>& cards) {
  for (std::size_t i = 1; i < cards.size(); ++i) {
    if (compare_cards(cards[i - 1], cards[i], kStandardSortOrder) == CompareResult::BFirst) return false;
  }
  return true;
}

// First digits 3, 0 and 3 select ZIP3030.CFD and ZIP0000.CFD. A save that walked through all ten
// files, needed or not, would show up in the planted file 5.
TEST(Saving, CardsGoToTheMasterFileOfTheirFirstZipDigitOnly) {
  SaveBench b;
  // One byte is no valid card file, so a save that tried to merge into file 5 would stop instead
  // of completing.
  std::vector<std::uint8_t> untouched = {'x'};
  qs::test::write_file(b.file("ZIP5050.CFD"), untouched);
  b.add(zip("31000-0000", "Three"));
  b.add(zip("05000-0000", "Zero"));
  b.add(zip("30000-0000", "Thirty"));
  SaveOutcome r = b.save();
  ASSERT_TRUE(r.complete());
  // Finished slots are listed by digit, 0 before 3, although a card for 3 was added first.
  EXPECT_EQ(r.merge.finished, (std::vector<int>{slot::master(0), slot::master(3)}));
  EXPECT_EQ(test::last_names(b.cards("ZIP0000.CFD")), (std::vector<std::string>{"Zero"}));
  EXPECT_EQ(test::last_names(b.cards("ZIP3030.CFD")), (std::vector<std::string>{"Thirty", "Three"}));
  // Digit 5 is left out because that file was planted above; the other unused digits must not gain
  // empty files.
  for (int d : {1, 2, 4, 6, 7, 8, 9}) EXPECT_FALSE(qs::test::file_exists(b.file(master_file_name(d)))) << d;
  EXPECT_EQ(qs::test::read_file(b.file("ZIP5050.CFD")), untouched);
  // Unchanged bytes alone would not show that the file was left unread, so the recorded reads are
  // checked too.
  EXPECT_EQ(b.m.disk().faults().reads.count("ZIP5050.CFD"), 0u);
  EXPECT_FALSE(qs::test::file_exists(b.file("TEMPFILE.CFD")));
  EXPECT_EQ(b.m.text_at(2, 12, 19), "SAVING WORK TO DISK");
}

TEST(Saving, ANewMasterFileHasKindMAndTheStandardOrder) {
  SaveBench b;
  b.add(zip("71000-0000"));
  ASSERT_TRUE(b.save().complete());
  CardFileHeader h;
  auto cards = b.cards("ZIP7070.CFD", &h);
  ASSERT_EQ(cards.size(), 1u);
  // The card was added as CARD_INSERT. That state marks a pending change, and the merge must turn
  // it into CARD_STORED on the way to the file.
  EXPECT_EQ(cards[0].state(), CARD_STORED);
  EXPECT_TRUE(h.has_signature());
  EXPECT_EQ(h.kind(), kKindMaster);
  EXPECT_EQ(h.descriptor(), kStandardSortOrder);
}

// Each case starts from Adams, Cole and Evans in master file 1 and merges its changes in one save.
// The three share a ZIP code, so the last name settles their order.
TEST(Saving, MergeCasesIntoAnExistingMasterFile) {
  CardSpec a = zip("10000-0000", "Adams"), c = zip("10000-0000", "Cole"), e = zip("10000-0000", "Evans");
  struct Change {
    CardSpec card;
    std::uint8_t state;
  };
  // Changes the two fields that the duplicate test passes over. The card still counts as the same
  // one and replaces the stored version instead of landing beside it.
  auto comments = [](CardSpec s, const char* t) {
    s.comments = t;
    s.update = 40000;
    return s;
  };
  auto renamed = [](CardSpec s, const char* last) {
    s.last = last;
    return s;
  };
  struct Case {
    const char* what;
    std::vector<Change> changes;
    std::vector<std::string> want_names;
    // Compared for each card found under Cole or COLE. Where the changes take Cole out, no card
    // meets the comparison and the list of names carries the check.
    std::string want_comment_of_cole;
  };
  // A changed card is a pair: a delete carrying the old version and an insert carrying the new
  // one. For Cole renamed to Fox, the delete removes Cole and the insert lands after Evans. In the
  // last case Dunn comes in twice, with Cole between: one Dunn must remain, with the comment
  // "later", while Cole is replaced by its "second" version.
  const Case cases[] = {
      {"a new card between", {{zip("10000-0000", "Baker"), CARD_INSERT}}, {"Adams", "Baker", "Cole", "Evans"}, ""},
      {"the same card replaces, differing in comments and update",
       {{comments(c, "new"), CARD_INSERT}}, {"Adams", "Cole", "Evans"}, "new"},
      {"same card up to letter case", {{comments(renamed(c, "COLE"), "caps"), CARD_INSERT}},
       {"Adams", "COLE", "Evans"}, "caps"},
      {"a changed card: old version goes, new one in order",
       {{c, CARD_DELETE}, {renamed(c, "Fox"), CARD_INSERT}}, {"Adams", "Evans", "Fox"}, ""},
      {"only the comments changed: the new version takes the old place",
       {{c, CARD_DELETE}, {comments(c, "edited"), CARD_INSERT}}, {"Adams", "Cole", "Evans"}, "edited"},
      {"a delete without a match leaves no trace", {{zip("10000-0000", "Nobody"), CARD_DELETE}},
       {"Adams", "Cole", "Evans"}, ""},
      {"a delete removes its card", {{a, CARD_DELETE}}, {"Cole", "Evans"}, ""},
      {"the same card stored twice lands once, as stored later",
       {{comments(zip("10000-0000", "Dunn"), "first"), CARD_INSERT},
        {comments(c, "second"), CARD_INSERT},
        {comments(zip("10000-0000", "Dunn"), "later"), CARD_INSERT}},
       {"Adams", "Cole", "Dunn", "Evans"}, "second"},
  };
  for (const auto& k : cases) {
    // A fresh bench for each case, so that the files and buffers of one case cannot reach the
    // next.
    SaveBench b;
    b.master(1, {make_card(a), make_card(c), make_card(e)});
    for (const auto& ch : k.changes) b.add(ch.card, ch.state);
    ASSERT_TRUE(b.save().complete()) << k.what;
    auto cards = b.cards("ZIP1010.CFD");
    EXPECT_EQ(test::last_names(cards), k.want_names) << k.what;
    EXPECT_TRUE(is_sorted_standard(cards)) << k.what;
    for (const auto& card : cards) {
      if (field_text(card, CardField::LastName) == "Cole" || field_text(card, CardField::LastName) == "COLE") {
        EXPECT_EQ(field_text(card, CardField::Comments), k.want_comment_of_cole) << k.what;
      }
      // Dunn occurs in the last case alone; this tells the later version from the first, which the
      // list of names cannot do.
      if (field_text(card, CardField::LastName) == "Dunn") {
        EXPECT_EQ(field_text(card, CardField::Comments), "later") << k.what;
      }
      EXPECT_EQ(card.state(), CARD_STORED);
    }
  }
}

// The order sees three equal cards, so the one with middle name Q may lie between the two plain
// ones. A duplicate test that looked at direct neighbours alone would then keep both plain cards;
// the save must end with two cards, not three.
TEST(Saving, ACardStoredTwiceLandsOnceEvenWithACardBetweenThatTheOrderCannotTellApart) {
  SaveBench b;
  CardSpec x = zip("20000-0000", "Grey");
  CardSpec x_mi = x;
  x_mi.middle = "Q";  // equal under the standard order, another card under the duplicate test
  CardSpec x_again = x;
  x_again.comments = "later";
  b.add(x);
  b.add(x_mi);
  b.add(x_again);
  ASSERT_TRUE(b.save().complete());
  auto cards = b.cards("ZIP2020.CFD");
  ASSERT_EQ(cards.size(), 2u);
  // Counts the cards without a middle name instead of checking positions, because the standard
  // order does not say which of the two comes first.
  int plain = 0;
  for (const auto& c : cards) {
    if (field_text(c, CardField::Middle).empty()) {
      ++plain;
      EXPECT_EQ(field_text(c, CardField::Comments), "later");
    }
  }
  EXPECT_EQ(plain, 1);
}

TEST(Saving, ADeleteFindsItsCardAmongAllCardsTheOrderCannotTellApart) {
  // Cards equal under the standard order lie in the file in any order of their other fields; the
  // old version of a changed card must go even when it is not the first of them.
  SaveBench b;
  CardSpec first = zip("40000-0000", "Hart");
  first.middle = "Z";
  CardSpec second = zip("40000-0000", "Hart");
  second.middle = "A";
  CardSpec third = zip("40000-0000", "Hart");
  third.middle = "M";
  // The file holds Z, A, M. The delete names A, in the middle, so a search that gave up at the
  // first equal card, Z, would leave the old version in the file next to the new one.
  b.master(4, {make_card(first), make_card(second), make_card(third)});
  b.add(second, CARD_DELETE);
  CardSpec moved = second;
  moved.city = "Zenith";
  b.add(moved, CARD_INSERT);
  ASSERT_TRUE(b.save().complete());
  auto cards = b.cards("ZIP4040.CFD");
  ASSERT_EQ(cards.size(), 3u);
  // Z and M keep their places relative to each other; the changed card follows them, and its old
  // version is gone.
  EXPECT_EQ(field_text(cards[0], CardField::Middle), "Z");
  EXPECT_EQ(field_text(cards[1], CardField::Middle), "M");
  EXPECT_EQ(field_text(cards[2], CardField::City), "Zenith");
}

TEST(Saving, PlacementInAnUnsortedOtherFile) {
  SaveBench b;
  // Cole before Adams is deliberate: a save that sorted the file would turn them round. Baker goes
  // in before Cole, the first card that follows it, and the two old cards stay as they lie.
  test::write_card_file(b.file("CARDFILE.CFD"), {make_card(zip("00000-0000", "Cole")), make_card(zip("00000-0000", "Adams"))},
                        kKindOther, SortDescriptor{});
  b.add(zip("00000-0000", "Baker"));
  SaveTarget t;
  // Sends the changes to the file in the card file slot, CARDFILE.CFD by default. Without it, ZIP
  // code 00000 would lead to ZIP0000.CFD.
  t.other_files = true;
  t.order = SortDescriptor{};
  ASSERT_TRUE(b.save(t).complete());
  CardFileHeader h;
  // Every change is equal under the file's order: it goes before the first file card that
  // follows it under the duplicate-test order.
  EXPECT_EQ(test::last_names(b.cards("CARDFILE.CFD", &h)), (std::vector<std::string>{"Baker", "Cole", "Adams"}));
  EXPECT_EQ(h.kind(), kKindOther);
  EXPECT_TRUE(h.descriptor().unsorted());
}

// Files 0 to 4 do not exist yet, 5 is damaged, and 6 to 9 hold one old card each. With a change
// for every digit, the save finishes 0 to 4, stops at 5 and does not reach the rest. What was
// finished stays finished, so the holding file must be kept for the others, and replaying it must
// not double the cards already saved.
TEST(Saving, ADamagedMasterFileStopsTheSaveAndTheHoldingFileIsKept) {
  SaveBench b;
  for (int d = 6; d <= 9; ++d) b.master(d, {make_card(zip((std::to_string(d) + "0000-0000").c_str(), "Old"))});
  qs::test::write_file(b.file("ZIP5050.CFD"), std::string("not a card file at all"));
  // The holding file is started while the entry buffer is still empty; the ten changes reach it
  // through holding_file_write below.
  ASSERT_EQ(create_holding_file(b.slots, b.buffers(), {}, b.holding), HoldingStart::Created);
  for (int d = 0; d <= 9; ++d) b.add(zip((std::to_string(d) + "1000-0000").c_str(), "New"));
  ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::EntryBuffer, b.holding));
  SaveOutcome r = b.save();
  EXPECT_FALSE(r.complete());
  EXPECT_EQ(r.merge.stop, MergeStop::NotCardFile);
  // Has to be read before end_holding_file, whose own message is written to the same place on the
  // screen.
  EXPECT_EQ(b.m.text_at(1, 12, 37), "ERROR-Input file not a QUILLSET file.");
  // The second argument says whether to keep the file: true here, because the save did not
  // complete.
  end_holding_file(b.slots, !r.complete());
  EXPECT_EQ(b.m.text_at(1, 12, 15), "SAVE INCOMPLETE");

  for (int d = 0; d <= 4; ++d) EXPECT_EQ(test::last_names(b.cards(master_file_name(d))), (std::vector<std::string>{"New"}));
  // 22 is the length of the text planted above, so the damaged file was neither rewritten nor cut
  // short.
  EXPECT_EQ(qs::test::read_file(b.file("ZIP5050.CFD")).size(), 22u);
  for (int d = 6; d <= 9; ++d) EXPECT_EQ(test::last_names(b.cards(master_file_name(d))), (std::vector<std::string>{"Old"}));
  ASSERT_TRUE(qs::test::file_exists(b.file("HOLDFORM.CFD")));
  EXPECT_FALSE(qs::test::file_exists(b.file("TEMPFILE.CFD")));

  // Once the damaged file is dealt with, the next start brings every change in, once.
  std::remove(b.file("ZIP5050.CFD").c_str());
  // The replay brings in all ten changes again. In files 0 to 4 each one meets the copy of itself
  // saved earlier and replaces it, so those files still hold one card.
  ReplayOutcome again = replay_holding_file(b.slots, b.buffers());
  EXPECT_TRUE(again.had_changes);
  EXPECT_TRUE(again.complete);
  for (int d = 0; d <= 5; ++d) EXPECT_EQ(test::last_names(b.cards(master_file_name(d))), (std::vector<std::string>{"New"}));
  // Old, at d0000-0000, sorts before New, at d1000-0000.
  for (int d = 6; d <= 9; ++d)
    EXPECT_EQ(test::last_names(b.cards(master_file_name(d))), (std::vector<std::string>{"Old", "New"}));
  EXPECT_FALSE(qs::test::file_exists(b.file("HOLDFORM.CFD")));
}

// Held changes whose file is damaged are not retried into it at every start: nothing is
// written, the notice names the file, and once it is mended the changes come in, those set
// aside first (oldest first), then the holding file, so that the latest version of a card wins.
TEST(Saving, HeldChangesWaitForADamagedFileAndComeInOldestFirst) {
  // Each generation holds the card Same for damaged file 5, with its own comment, and a separate
  // card for sound file 3. The first two are set aside as HOLDFORM.001 and HOLDFORM.002, and the
  // third stays in HOLDFORM.CFD.
  SaveBench b;
  b.master(3, {make_card(zip("30000-0000", "Old"))});
  const std::vector<std::uint8_t> three = qs::test::read_file(b.file("ZIP3030.CFD"));
  qs::test::write_file(b.file("ZIP5050.CFD"), std::string("not a card file at all"));
  // Three generations of the same card, and one for the sound file 3.
  const char* versions[] = {"first", "second", "third"};
  for (const char* v : versions) {
    ASSERT_EQ(create_holding_file(b.slots, b.buffers(), {}, b.holding), HoldingStart::Created);
    // Without this the buffer would still carry the cards of the generation before, and each
    // holding file would repeat the earlier ones.
    b.entry->clear();
    CardSpec c = zip("50000-0000", "Same");
    c.comments = v;
    b.add(c);
    b.add(zip("30000-0001", v));
    ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::EntryBuffer, b.holding));
    if (std::string(v) != "third") {
      // Frees the name HOLDFORM.CFD for the next round; create_holding_file would otherwise try to
      // save the file it finds there first. The last generation is left in place on purpose.
      ASSERT_TRUE(set_aside_holding_file(b.slots).has_value());
    }
  }
  EXPECT_TRUE(qs::test::file_exists(b.file("HOLDFORM.001")));
  EXPECT_TRUE(qs::test::file_exists(b.file("HOLDFORM.002")));
  EXPECT_EQ(next_set_aside_name(b.slots), "HOLDFORM.003");

  b.entry->clear();
  replay_held_changes(b.slots, b.buffers());
  // File 3 is sound and could take its cards, yet it must wait too: one damaged target holds back
  // the whole set.
  EXPECT_EQ(qs::test::read_file(b.file("ZIP3030.CFD")), three) << "no target is rewritten in part";
  EXPECT_EQ(b.m.text_at(1, 12, 46), "CHANGES HELD IN HOLDFORM.CFD ARE NOT SAVED YET");
  EXPECT_EQ(b.m.text_at(2, 12, 58), "Cannot read ZIP5050.CFD. They are saved once it is mended.");
  for (const char* f : {"HOLDFORM.001", "HOLDFORM.002", "HOLDFORM.CFD"}) EXPECT_TRUE(qs::test::file_exists(b.file(f))) << f;

  // Removing the damaged file stands for mending it; the replay then makes a new ZIP5050.CFD.
  std::remove(b.file("ZIP5050.CFD").c_str());
  replay_held_changes(b.slots, b.buffers());
  for (const char* f : {"HOLDFORM.001", "HOLDFORM.002", "HOLDFORM.CFD"}) EXPECT_FALSE(qs::test::file_exists(b.file(f))) << f;
  std::vector<CardRecord> five = b.cards("ZIP5050.CFD");
  ASSERT_EQ(five.size(), 1u);
  // Each generation replaces the card of the one before, so the comment shows which was merged
  // last. Any other order would leave an older version standing.
  EXPECT_EQ(field_text(five[0], CardField::Comments), "third");
  // Old comes first by its ZIP code, 30000-0000 before 30000-0001; the other three share a ZIP
  // code and follow by name.
  EXPECT_EQ(test::last_names(b.cards("ZIP3030.CFD")),
            (std::vector<std::string>{"Old", "first", "second", "third"}));
}

TEST(Saving, AHoldingFileForAnOtherFileReplaysUnderThatFilesOrder) {
  SaveBench b;
  SortDescriptor by_name;
  by_name[SortKey::LastName] = 1;
  test::write_card_file(b.file("CLUB.CFD"), {make_card(zip("90000-0000", "Baker")), make_card(zip("10000-0000", "Drake"))},
                        kKindOther, by_name);
  // Must come before create_holding_file, which records the name and the order of the target.
  // After a reset the replay has nothing else to find them by.
  b.slots.set_name(slot::kCardFile, "CLUB.CFD");
  SaveTarget t;
  t.other_files = true;
  t.order = by_name;
  ASSERT_EQ(create_holding_file(b.slots, b.buffers(), t, b.holding), HoldingStart::Created);
  b.add(zip("50000-0000", "Cole"));
  b.add(zip("00000-0000", "Adams"));
  b.add(zip("10000-0000", "Drake"), CARD_DELETE);
  ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::EntryBuffer, b.holding));
  // A reset: the next run starts with default slot names and an empty entry buffer.
  b.slots.restore_default_names();
  b.entry->clear();
  ReplayOutcome r = replay_holding_file(b.slots, b.buffers());
  EXPECT_TRUE(r.had_changes);
  EXPECT_TRUE(r.complete);
  CardFileHeader h;
  // Shows which order was used: by last name it is Adams, Baker, Cole, but by ZIP code Cole
  // (50000) would stand before Baker (90000). Drake is gone through its delete.
  EXPECT_EQ(test::last_names(b.cards("CLUB.CFD", &h)), (std::vector<std::string>{"Adams", "Baker", "Cole"}));
  EXPECT_EQ(h.descriptor(), by_name);
  EXPECT_EQ(h.kind(), kKindOther);
  EXPECT_FALSE(qs::test::file_exists(b.file("HOLDFORM.CFD")));
  // The changes must go to the recorded file and not to the one the slot names by default; the
  // slot itself still has its default name afterwards.
  EXPECT_FALSE(qs::test::file_exists(b.file("CARDFILE.CFD")));
  EXPECT_EQ(b.slots.at(slot::kCardFile).name, "CARDFILE.CFD");
}

TEST(Saving, ADamagedBlockInsideATargetStopsTheSaveAndLeavesTheFile) {
  SaveBench b;
  std::vector<CardRecord> old;
  // 250 cards fill one block of 200 and put 50 in a second, so there is a later block to damage.
  // The running ref makes each card a different one.
  for (int i = 0; i < 250; ++i) {
    CardSpec s = zip("30000-0000");
    s.ref = static_cast<std::uint16_t>(i);
    old.push_back(make_card(s));
  }
  b.master(3, old);
  auto bytes = qs::test::read_file(b.file("ZIP3030.CFD"));
  // Skips the 32 bytes before the first block and that block itself: a count of 2 bytes and 200
  // cards of 160 bytes make 32002. 0xC9 is 201, one more than a block holds.
  bytes[32 + 32002] = 0xC9;  // the second block claims 201 cards
  qs::test::write_file(b.file("ZIP3030.CFD"), bytes);
  b.add(zip("30000-0001"));
  SaveOutcome r = b.save();
  EXPECT_EQ(r.merge.stop, MergeStop::NotCardFile);
  // Compared with the damaged bytes, not the original ones: a file that cannot be read in full is
  // left exactly as found.
  EXPECT_EQ(qs::test::read_file(b.file("ZIP3030.CFD")), bytes);
  EXPECT_FALSE(qs::test::file_exists(b.file("TEMPFILE.CFD")));
}

TEST(Saving, DiskFullWhileWritingTheNewVersionLeavesTheOldOne) {
  SaveBench b;
  std::vector<CardRecord> old;
  for (int i = 0; i < 450; ++i) {
    CardSpec s = zip("30000-0000");
    s.ref = static_cast<std::uint16_t>(i);
    old.push_back(make_card(s));
  }
  b.master(3, old);
  auto before = qs::test::read_file(b.file("ZIP3030.CFD"));
  b.add(zip("30000-0001"));
  // The 451 cards of the new version take 451 * 160 = 72160 bytes, so the disk fills partway
  // through. The limit is set after the old file is in place, so that it falls on the save.
  b.m.disk().faults().write_budget = 40000;
  SaveOutcome r = b.save();
  EXPECT_EQ(r.merge.stop, MergeStop::DiskFull);
  EXPECT_EQ(qs::test::read_file(b.file("ZIP3030.CFD")), before);
  EXPECT_FALSE(qs::test::file_exists(b.file("TEMPFILE.CFD")));
}

// A MASTER FILE this user may not write is refused before anything is written: it stays as it
// was, the message names it, and the save stops (the caller keeps the holding file).
TEST(Saving, AMasterFileThatMayNotBeWrittenIsRefusedAndNamed) {
  SaveBench b;
  b.master(3, {make_card(zip("30000-0000", "Old"))});
  auto before = qs::test::read_file(b.file("ZIP3030.CFD"));
  // Makes the first attempt to open ZIP3030.CFD fail with EACCES, in place of real permission
  // bits, which would not hold back a superuser running the tests.
  b.m.disk().faults().fail(DiskOp::Open, 1, EACCES, "ZIP3030.CFD");
  b.add(zip("10000-0000", "One"));
  b.add(zip("30000-0001", "New"));
  SaveOutcome r = b.save();
  EXPECT_EQ(r.merge.stop, MergeStop::Refused);
  // File 1 comes before 3 and is saved in full; the refusal stops what follows and does not undo
  // it.
  EXPECT_EQ(r.merge.finished, std::vector<int>{slot::master(1)});
  EXPECT_EQ(qs::test::read_file(b.file("ZIP3030.CFD")), before);
  EXPECT_FALSE(qs::test::file_exists(b.file("TEMPFILE.CFD")));
  EXPECT_EQ(b.m.text_at(1, 12, 44), "ACCESS DENIED-FILE OR DIRECTORY IS READ-ONLY");
  EXPECT_EQ(b.m.text_at(2, 12, 29), "FILE NOT CHANGED: ZIP3030.CFD");
}

TEST(Saving, WhenTheRenameFailsTheOldVersionStaysAndNothingIsLeftBehind) {
  SaveBench b;
  b.master(3, {make_card(zip("30000-0000", "Old"))});
  auto before = qs::test::read_file(b.file("ZIP3030.CFD"));
  // Returns the errno to fail with, or 0 to let the step through. Only the rename of TEMPFILE.CFD
  // is hit, so the new version has been written by then and the failure falls on the last step.
  b.m.disk().faults().inject = [](DiskOp op, const std::string& name) {
    return op == DiskOp::Rename && name == "TEMPFILE.CFD" ? EXDEV : 0;
  };
  b.add(zip("30000-0001", "New"));
  SaveOutcome r = b.save();
  EXPECT_EQ(r.merge.stop, MergeStop::DiskError);
  EXPECT_EQ(qs::test::read_file(b.file("ZIP3030.CFD")), before);
  EXPECT_FALSE(qs::test::file_exists(b.file("TEMPFILE.CFD")));
}

TEST(Saving, NotEnoughSpaceOnTheFixedDiskStopsBeforeAnythingIsWritten) {
  SaveBench b;
  b.master(3, {make_card(zip("30000-0000", "Old"))});
  auto before = qs::test::read_file(b.file("ZIP3030.CFD"));
  // Less than the 160 bytes of a single card, so the new version cannot fit whatever its exact
  // size.
  b.m.disk().faults().free_space = 100;
  b.add(zip("30000-0001", "New"));
  SaveOutcome r = b.save();
  EXPECT_EQ(r.merge.stop, MergeStop::NoSpace);
  EXPECT_EQ(qs::test::read_file(b.file("ZIP3030.CFD")), before);
  EXPECT_EQ(b.m.text_at(0, 12, 40), "Not enough disk space to sort this file.");
  EXPECT_EQ(b.m.text_at(1, 12, 10), "a smaller ");
}

// Too little room with the data directory on drive A: (the system directory) is the fixed
// disk's case too: no overflow diskette is asked for, for a drive B: that would be the same file
// system, and TEMPFILE.CFD keeps its name.
TEST(Saving, TooLittleRoomOnDriveAIsToldAsOnTheFixedDisk) {
  // The same directory is passed twice, which makes the current and the system directory one; the
  // assertion below confirms this before the rest relies on it.
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path(), dir.path()};
  ui::ScreenUnit s{m};
  FileSlotTable slots{m, s};
  ASSERT_EQ(m.disk().current_directory(), m.disk().system_directory());
  m.disk().faults().free_space = 100;
  // Typed ahead, because nothing can press a key while the call is running.
  m.type("{SPACE}");
  EXPECT_FALSE(disk_space_check(slots, 1000));
  EXPECT_EQ(s.escape_flag, 1);
  EXPECT_EQ(m.text_at(0, 12, 40), "Not enough disk space to sort this file.");
  EXPECT_EQ(m.row(1).find("diskette"), std::string::npos);
  EXPECT_EQ(slots.at(slot::kTemp).name, "TEMPFILE.CFD");
  // Exactly as much room as needed is enough: 100 bytes asked for with 100 free passes.
  EXPECT_TRUE(disk_space_check(slots, 100));
}

TEST(Saving, HoldingFileWriteWarnsOnceWhenTheChangeBufferNearsCapacity) {
  SaveBench b;
  ASSERT_EQ(create_holding_file(b.slots, b.buffers(), {}, b.holding), HoldingStart::Created);
  // The cards are all alike, yet each takes a place: appending does not test for duplicates, so
  // the count reaches 160.
  for (int i = 0; i < 160; ++i) b.add(zip("10000-0000"));
  ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::ChangeBuffer, b.holding));
  EXPECT_EQ(b.m.text_at(1, 12, 47), "CHANGE BUFFER IS NEARING CAPACITY-PLEASE PRESS ");
  // The first part of the message takes 47 columns from column 12, so the key name begins at 12 +
  // 47 = 59.
  EXPECT_EQ(b.m.text_at(1, 59, 3), "END");
  EXPECT_EQ(b.m.count_tones(ToneUse::Buzz), 1u);
  ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::ChangeBuffer, b.holding));
  EXPECT_EQ(b.m.count_tones(ToneUse::Buzz), 1u) << "the same count is not warned about again";
  // 64 bytes of header, a count of 2 bytes and 160 cards of 160 bytes each.
  EXPECT_EQ(qs::test::read_file(b.file("HOLDFORM.CFD")).size(), 64u + 2 + 160 * 160);
  // Taking changes back shrinks the holding file: nothing stale comes in at the next start.
  b.entry->set_card_count(3);
  ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::ChangeBuffer, b.holding));
  EXPECT_EQ(qs::test::read_file(b.file("HOLDFORM.CFD")).size(), 64u + 2 + 160 * 3);
  // Falling back to 3 cards clears the remembered count, so a buffer that fills up again is warned
  // about anew.
  EXPECT_EQ(b.holding.warned_count, 0);
}

// With the entry buffer as the image, a full block of 200 cards brings no warning by itself; the
// same write warns once free space is down to 1000 bytes, far below the 32000 that the cards take.
TEST(Saving, HoldingFileWriteWarnsWhileAddingOnlyOfALowDisk) {
  SaveBench b;
  ASSERT_EQ(create_holding_file(b.slots, b.buffers(), {}, b.holding), HoldingStart::Created);
  // 200 new cards: the change buffer is empty while adding.
  for (int i = 0; i < 200; ++i) b.add(zip("10000-0000"));
  ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::EntryBuffer, b.holding));
  EXPECT_EQ(b.m.count_tones(ToneUse::Buzz), 0u);
  EXPECT_EQ(b.m.text_at(1, 12, 6), "      ");
  b.m.disk().faults().free_space = 1000;
  ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::EntryBuffer, b.holding));
  EXPECT_EQ(b.m.count_tones(ToneUse::Buzz), 1u);
  EXPECT_EQ(b.m.text_at(1, 12, 47), "CHANGE BUFFER IS NEARING CAPACITY-PLEASE PRESS ");
}

// A user may be typing when the warning sounds. It must neither wait for a key nor use one up, so
// the first key polled afterwards is still the 1.
TEST(Saving, TheCapacityWarningLeavesTypedKeysWaiting) {
  SaveBench b;
  ASSERT_EQ(create_holding_file(b.slots, b.buffers(), {}, b.holding), HoldingStart::Created);
  for (int i = 0; i < 170; ++i) b.add(zip("10000-0000"));
  b.m.type("12");
  ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::ChangeBuffer, b.holding));
  EXPECT_EQ(b.m.count_tones(ToneUse::Buzz), 1u);
  auto first = b.m.poll_key();
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(first->is_ordinary('1'));
}

TEST(Saving, AHoldingFileLeftByAStoppedSaveIsSavedBeforeANewOneIsStarted) {
  SaveBench b;
  ASSERT_EQ(create_holding_file(b.slots, b.buffers(), {}, b.holding), HoldingStart::Created);
  b.add(zip("20000-0000", "Kept"));
  ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::EntryBuffer, b.holding));
  // With the buffer empty, Kept can reach ZIP2020.CFD only from the holding file that the next
  // call finds.
  b.entry->clear();
  ASSERT_EQ(create_holding_file(b.slots, b.buffers(), {}, b.holding), HoldingStart::Created);
  EXPECT_EQ(test::last_names(b.cards("ZIP2020.CFD")), (std::vector<std::string>{"Kept"}));
  // The new holding file is a bare header of 64 bytes, so Kept was not carried over into it and
  // will not be saved a second time.
  EXPECT_EQ(qs::test::read_file(b.file("HOLDFORM.CFD")).size(), 64u);
}

// The replay learns its target from the name in the holding file, so a name that does not fit
// would leave the changes without a way back. It is refused before a file is made.
TEST(Saving, AnOtherFileNameTooLongForTheHoldingFileIsRefused) {
  SaveBench b;
  b.slots.set_name(slot::kCardFile, "C:/QUILLSET/LISTS/MEMBERS190.CFD");  // 32 characters
  SaveTarget t;
  t.other_files = true;
  EXPECT_EQ(create_holding_file(b.slots, b.buffers(), t, b.holding), HoldingStart::Failed);
  EXPECT_FALSE(qs::test::file_exists(b.file("HOLDFORM.CFD")));
}

TEST(Saving, FromReviewTheChangeBufferIsSaved) {
  SaveBench b;
  b.master(1, {make_card(zip("10000-0000", "Adams"))});
  rebuild_change_buffer(*b.change, 0, *b.entry);
  CardSpec gone = zip("10000-0000", "Adams");
  gone.card_state = CARD_DELETE;
  ASSERT_TRUE(b.entry->append(make_card(gone)));
  // Appended directly because add() would mark it CARD_INSERT and turn it into a change.
  ASSERT_TRUE(b.entry->append(make_card(zip("10000-0000", "Stored"))));  // unchanged card of the segment
  rebuild_change_buffer(*b.change, 0, *b.entry);
  // Of the two cards in the entry buffer the rebuild takes over the delete alone. The save then
  // removes Adams, and as Stored is not written either, the file ends up without cards.
  ASSERT_EQ(b.change->card_count(), 1);
  ASSERT_TRUE(save_pending_changes(b.slots, b.buffers(), {}, true).complete());
  EXPECT_TRUE(b.cards("ZIP1010.CFD").empty());
}


// A holding file naming PRIV.CFD, with PRIV.CFD a colleague's link to a card file elsewhere: the
// replay writes nothing through it and keeps the holding file; this user's own link is followed.
TEST(Saving, TheReplayFollowsOnlyThisUsersOwnLinkToItsTarget) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs the superuser to make";
  // The foreign link is tried first, then this user's own, each on a new bench with a new target,
  // so the two runs differ just in who owns the link.
  for (bool own_link : {false, true}) {
    SaveBench b;
    qs::test::TempDir elsewhere;
    SortDescriptor by_name;
    by_name[SortKey::LastName] = 1;
    test::write_card_file(elsewhere.file("CLUB.CFD"), {make_card(zip("90000-0000", "Baker"))}, kKindOther, by_name);
    const auto before = qs::test::read_file(elsewhere.file("CLUB.CFD"));
    ASSERT_EQ(::symlink(elsewhere.file("CLUB.CFD").c_str(), b.file("PRIV.CFD").c_str()), 0);
    if (!own_link) {
      // lchown changes the link itself and not the card file behind it. The directory still
      // belongs to this user, so the link's owner is neither the user nor the directory's owner.
      ASSERT_EQ(::lchown(b.file("PRIV.CFD").c_str(), 65534, 65534), 0);
    }
    b.slots.set_name(slot::kCardFile, "PRIV.CFD");
    SaveTarget t;
    t.other_files = true;
    t.order = by_name;
    ASSERT_EQ(create_holding_file(b.slots, b.buffers(), t, b.holding), HoldingStart::Created);
    b.add(zip("50000-0000", "Cole"));
    ASSERT_TRUE(holding_file_write(b.slots, *b.entry, HoldingImage::EntryBuffer, b.holding));
    b.slots.restore_default_names();
    b.entry->clear();
    ReplayOutcome r = replay_holding_file(b.slots, b.buffers());
    EXPECT_EQ(r.complete, own_link);
    // The holding file goes when its changes are in and stays when they were refused, so a refused
    // save loses no change.
    EXPECT_EQ(qs::test::file_exists(b.file("HOLDFORM.CFD")), !own_link) << "kept for the user to deal with";
    if (own_link) {
      // Read through the real path: the new version took the place of the linked file, in that
      // file's own directory.
      EXPECT_EQ(test::last_names(test::read_card_file(elsewhere.file("CLUB.CFD"))),
                (std::vector<std::string>{"Baker", "Cole"}));
    } else {
      EXPECT_EQ(qs::test::read_file(elsewhere.file("CLUB.CFD")), before);
      EXPECT_TRUE(b.m.dump().find("not saved") != std::string::npos) << b.m.dump();
    }
  }
}

}  // namespace
}  // namespace qs::cardstore

#include <gtest/gtest.h>

#include "cardstore/dates.h"
#include "list_fixtures.h"
#include "selection/card_test.h"
#include "selection/selection_run.h"

namespace qs::listops {
namespace {

struct DialogueTest : ::testing::Test {
  test::SelectionBench b;

  // The dialogue of a labels run on the MASTER FILES; false when it was left with ESC.
  bool define(const std::string& keys, std::uint8_t kind = select_kind::kLabels) {
    b.m.type(keys);
    SelectionSetup setup = b.setup();
    return define_criteria(setup, kind);
  }
  std::size_t alerts() const { return b.m.count_tones(ToneUse::Alert); }
  // Where a text stands in the work area, or -1.
  int row_of(const std::string& text) const {
    for (int r = 4; r <= 22; ++r) {
      if (b.m.row(r).find(text) != std::string::npos) return r;
    }
    return -1;
  }
};

constexpr const char* kZipAsItIs = "{ENTER}{ENTER}";
constexpr const char* kChooseFields = "{DOWN*4}{ENTER}{END}";

// A field range typed a..c is stored as A to C; C..A and a single period are refused.
TEST_F(DialogueTest, FieldRangeTypedInLowerCase) {
  ASSERT_TRUE(define(std::string(kZipAsItIs) + kChooseFields + "{ENTER}" + "{DOWN*2}{ENTER}{END}" +
                     "c..a{ENTER}a.c{ENTER}a..c{ENTER}"));
  EXPECT_EQ(b.criteria.control, selection::kFieldRange);
  EXPECT_EQ(b.criteria.fields, control_field::kLastName);
  EXPECT_EQ(b.criteria.pattern, "AC");
  EXPECT_EQ(alerts(), 2u);
  int r = -1;
  for (int row = 4; row <= 22; ++row) {
    if (b.m.text_at(row, 16, 11) == "FIELD RANGE") r = row;
  }
  ASSERT_GE(r, 4);
  EXPECT_EQ(b.m.text_at(r, 42, 4), "A..C");
  // The CONTROL FIELDS menu did not fit below the others: the area scrolled, the frame stays.
  EXPECT_EQ(b.m.text_at(0, 27, 29), "DEFINING FILE SEARCH CRITERIA");
  EXPECT_EQ(row_of("RANGE OF ZIPCODES"), -1);
  EXPECT_EQ(r, 22);
}

// CONTROL FIELDS: END needs an ENTER first; ENTER on ALL FIELDS and END marks every field but
// the title.
TEST_F(DialogueTest, ControlFieldsWithNothingMarked) {
  ASSERT_TRUE(define(std::string(kZipAsItIs) + kChooseFields + "{DOWN*2}{ENTER}" + "{END}{ENTER}{END}" +
                     "smith{ENTER}"));
  EXPECT_EQ(b.criteria.control, selection::kExact);
  EXPECT_EQ(b.criteria.fields, control_field::kAllFields);
  EXPECT_EQ(b.criteria.pattern, "SMITH");
  EXPECT_EQ(alerts(), 1u);
}

// ESC goes back step by step; ESC on the low ZIP code ends the dialogue.
TEST_F(DialogueTest, EscGoesBack) {
  ASSERT_TRUE(define(std::string(kZipAsItIs) + kChooseFields + "{ENTER}{ESC}{ESC}" + "{ENTER}{END}"));
  EXPECT_EQ(b.criteria.control, 0);  // ALL ENTRIES in the end
  EXPECT_EQ(row_of("TYPE OF FIELD SEARCH"), -1);
  EXPECT_EQ(row_of("CONTROL FIELDS"), -1);
  EXPECT_EQ(b.m.text_at(6, 40, 12), "ALL ENTRIES*");
  // ESC on the high code goes back to the low one; ESC there leaves.
  EXPECT_FALSE(define("{ENTER}{ESC}{ESC}"));
}

// The ZIP range: a low code above the high one's first digit raises it; a high code below the
// low one is refused.
TEST_F(DialogueTest, ZipRange) {
  ASSERT_TRUE(define("30000{ENTER}{ENTER}{END}"));
  EXPECT_EQ(b.m.text_at(4, 40, 21), "30000-0000~99999-9999");
  b.criteria.high_zip = {0x01, 0x99, 0x99, 0x99, 0x99};
  ASSERT_TRUE(define("40000-5000{ENTER}" "40000-1000{ENTER}40000-6000{ENTER}{END}"));
  EXPECT_EQ(b.m.text_at(4, 40, 21), "40000-5000~40000-6000");
  EXPECT_EQ(alerts(), 1u);
}

// Five digits typed as the highest code mean the whole ZIP: its extension is 9999, on screen and
// in the test, so the ZIP+4 cards of that ZIP are selected. The lowest code's stays 0000, and an
// extension typed out stands as typed.
TEST_F(DialogueTest, FiveDigitHighCodeTakesTheWholeZip) {
  struct Case {
    const char* keys;
    const char* shown;
    const char* card_zip;
    bool selected;
  } cases[] = {
      {"{ENTER}02117{ENTER}{END}", "00000-0000~02117-9999", "02117-6919", true},
      {"62704{ENTER}62704{ENTER}{END}", "62704-0000~62704-9999", "62704-1234", true},
      {"62704{ENTER}62704-{ENTER}{END}", "62704-0000~62704-9999", "62704-9999", true},
      {"62704{ENTER}62704-0000{ENTER}{END}", "62704-0000~62704-0000", "62704-1234", false},
      {"62704{ENTER}62705{ENTER}{END}", "62704-0000~62705-9999", "62706-0000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    b.criteria.low_zip = {};
    b.criteria.high_zip = {0x09, 0x99, 0x99, 0x99, 0x99};
    ASSERT_TRUE(define(c.keys));
    EXPECT_EQ(b.m.text_at(4, 40, 21), c.shown);
    cardstore::CardRecord card;
    ASSERT_TRUE(cardstore::text_to_zip(c.card_zip, card));
    EXPECT_EQ(card_test(card, b.criteria), c.selected);
  }
}

TEST_F(DialogueTest, ReferenceNrAndDateRanges) {
  ASSERT_TRUE(define(std::string(kZipAsItIs) + "{DOWN}{ENTER}{ENTER}{END}" +  // REFERENCE NUMBERS, DATE RANGES
                     "0050{ENTER}0040{ENTER}0060{ENTER}" +                   // 40 is below 50: refused
                     "01-01-1990{ENTER}31-12-1989{ENTER}31-12-1999{ENTER}" + // the latest before the earliest
                     "{END}{DOWN}{ENTER}{END}"));                            // END needs an ENTER first
  EXPECT_EQ(b.criteria.control, selection::kRefNr | selection::kDate);
  EXPECT_EQ(b.criteria.low_ref, 50);
  EXPECT_EQ(b.criteria.high_ref, 60);
  std::uint16_t lo = 0, hi = 0;
  ASSERT_TRUE(cardstore::parse_date("01-01-1990", lo));
  ASSERT_TRUE(cardstore::parse_date("31-12-1999", hi));
  EXPECT_EQ(b.criteria.low_date, lo);
  EXPECT_EQ(b.criteria.high_date, hi);
  EXPECT_EQ(b.criteria.dates, date_field::kDate2);
  EXPECT_EQ(alerts(), 3u);
  EXPECT_EQ(b.m.text_at(row_of("REFERENCE NR RANGE"), 40, 9), "0050~0060");
}

TEST_F(DialogueTest, PhoneRange) {
  ASSERT_TRUE(define(std::string(kZipAsItIs) + "{DOWN*3}{ENTER}{END}" + "3125550000{ENTER}(312) 555-9999{ENTER}"));
  EXPECT_EQ(b.criteria.control, selection::kPhone);
  const int r = row_of("PHONE NR RANGE");
  ASSERT_GE(r, 4);
  EXPECT_EQ(b.m.text_at(r, 40, 29), "(312) 555-0000~(312) 555-9999");
}

// The other card file: a name that is not there is reported and asked again; an unsorted file
// gives the warning; the file's name stands in the frame's top border.
TEST_F(DialogueTest, OtherCardFileAskedFor) {
  test::write_card_file(b.file("MEMBERS.CFD"), test::numbered_cards(10000, 3), cardstore::kKindOther,
                        cardstore::SortDescriptor{});
  b.m.type("nobody{ENTER}{ENTER}members{ENTER}{ENTER}");  // the second ENTER answers the message
  b.m.type(std::string(kZipAsItIs) + "{END}");
  SelectionSetup setup = b.setup();
  ASSERT_TRUE(define_criteria(setup, select_kind::kOtherLabels));
  EXPECT_EQ(b.slots.at(cardstore::slot::kCardFile).name, "members.CFD");
  EXPECT_EQ(b.m.text_at(3, 48, 12), " members.CFD");
  EXPECT_TRUE(b.sort.unsorted());
  EXPECT_EQ(alerts(), 2u);  // the missing file, then the UNSORTED warning
  EXPECT_EQ(b.slots.header.kind(), cardstore::kKindOther);
  EXPECT_EQ(b.slots.at(cardstore::slot::kCardFile).state, cardstore::SlotState::Opened);
  std::vector<int> counts;
  select_segments(setup, select_kind::kOtherLabels, [&](const Segment& s) { counts.push_back(s.count); });
  EXPECT_EQ(counts, std::vector<int>{3});
  EXPECT_EQ(b.slots.at(cardstore::slot::kCardFile).state, cardstore::SlotState::Closed);
}

// A sorted other card file hands its sort order on; ESC in the name prompt ends the run.
TEST_F(DialogueTest, OtherCardFileSortOrderAndEsc) {
  cardstore::SortDescriptor by_name{};
  by_name[cardstore::SortKey::LastName] = 1;
  test::write_card_file(b.file("BYNAME.CFD"), test::numbered_cards(10000, 2), cardstore::kKindOther, by_name);
  b.m.type("byname{ENTER}{ESC}");
  SelectionSetup setup = b.setup();
  EXPECT_FALSE(define_criteria(setup, select_kind::kOtherLetters));
  EXPECT_EQ(b.sort, by_name);
  EXPECT_EQ(b.slots.at(cardstore::slot::kCardFile).state, cardstore::SlotState::Closed);
  b.m.type("{ESC}");
  EXPECT_FALSE(define_criteria(setup, select_kind::kOtherLetters));
}

// A kind-0 file vouches for no order: it takes the standard one, whatever order the run held.
TEST_F(DialogueTest, AKindZeroFileTakesTheStandardOrderNotTheOneBefore) {
  cardstore::SortDescriptor by_name{};
  by_name[cardstore::SortKey::LastName] = 1;
  test::write_card_file(b.file("K2.CFD"), test::numbered_cards(10000, 2), 0, by_name);
  b.sort = by_name;  // left by an earlier run
  b.m.type("k2{ENTER}{ESC}");
  SelectionSetup setup = b.setup();
  EXPECT_FALSE(define_criteria(setup, select_kind::kOtherLetters));
  EXPECT_EQ(b.sort, cardstore::kStandardSortOrder);
  EXPECT_EQ(b.slots.header, cardstore::CardFileHeader::make(cardstore::kKindOther, cardstore::kStandardSortOrder));
}

}  // namespace
}  // namespace qs::listops

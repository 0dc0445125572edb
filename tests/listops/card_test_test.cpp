#include "selection/card_test.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "list_fixtures.h"
#include "selection/field_tests.h"

namespace qs::listops {
namespace {

using test::CardSpec;
using test::make_card;

constexpr std::uint8_t kLast = control_field::kLastName;
constexpr std::uint8_t kCompany = control_field::kCompany;
constexpr std::uint8_t kAll = control_field::kAllFields;

// One row of the table: the criteria, a card and the expected answer. A control of 0 asks for no
// test beyond the ZIP bounds, which SelectionCriteria leaves wide open by default.
struct CardCase {
  const char* what;
  std::uint8_t control;
  std::uint8_t fields;
  const char* typed;  // the pattern as typed
  CardSpec card;
  bool taken;
};

const CardCase kCardCases[] = {
    // The containment scan does not retry a partial match.
    {"exact smith in Smith-Jones", selection::kExact, kLast, "smith", {.last = "Smith-Jones"}, true},
    {"exact smith in McSmith", selection::kExact, kLast, "smith", {.last = "McSmith"}, true},
    {"exact smith not in SSmith", selection::kExact, kLast, "smith", {.last = "SSmith"}, false},
    {"exact smith not in Smit", selection::kExact, kLast, "smith", {.last = "Smit"}, false},
    {"exact match ignores blanks, commas, periods", selection::kExact, kLast, "s.m ith", {.last = "Mc Smith, Jr."}, true},
    // Letter case does not count for the PC's accented capitals either.
    {"exact M\x9aLLER finds M\x81ller", selection::kExact, kLast, "M\x9aLLER", {.last = "M\x81ller"}, true},
    {"exact \x90mile finds \x82MILE", selection::kExact, kLast, "\x90mile", {.last = "\x82MILE"}, true},
    {"wildcard pe?a finds PE\xa5" "A", selection::kWildcard, kLast, "pe?a", {.last = "PE\xa5" "A"}, true},
    {"approximate gar\x87on passes GAR\x80ONS", selection::kApproximate, kLast, "gar\x87on", {.last = "GAR\x80ONS"}, true},
    {"exact \x86ngstr\x94m finds \x8fNGSTR\x99M", selection::kExact, kCompany, "\x86ngstr\x94m", {.company = "\x8fNGSTR\x99M AB"}, true},
    {"exact \x91r\x84 finds \x92R\x8e", selection::kExact, kLast, "\x91r\x84", {.last = "\x92R\x8e"}, true},
    {"accents still count: MULLER not M\x81ller", selection::kExact, kLast, "MULLER", {.last = "M\x81ller"}, false},
    // The wildcard mark.
    {"wildcard SM?TH finds SMITH", selection::kWildcard, kLast, "SM?TH", {.last = "SMITH"}, true},
    {"wildcard SM?TH finds SMYTH", selection::kWildcard, kLast, "SM?TH", {.last = "SMYTH"}, true},
    {"wildcard SM?TH not SMTH", selection::kWildcard, kLast, "SM?TH", {.last = "SMTH"}, false},
    {"exact SM?TH not SMITH", selection::kExact, kLast, "SM?TH", {.last = "SMITH"}, false},
    {"exact SM?TH finds a literal ?", selection::kExact, kLast, "SM?TH", {.last = "Sm?th"}, true},
    // The approximate match.
    {"approximate SMITH passes SMYTH", selection::kApproximate, kLast, "SMITH", {.last = "SMYTH"}, true},
    {"approximate SMITH passes SMIHT", selection::kApproximate, kLast, "SMITH", {.last = "SMIHT"}, true},
    {"approximate SMITH passes SMITH", selection::kApproximate, kLast, "SMITH", {.last = "Smith"}, true},
    {"approximate SMITH passes SMITTH", selection::kApproximate, kLast, "SMITH", {.last = "SMITTH"}, true},
    {"approximate SMITH fails JOHN SMITH", selection::kApproximate, kCompany, "SMITH", {.company = "JOHN SMITH"}, false},
    {"approximate SMITH fails JONES", selection::kApproximate, kLast, "SMITH", {.last = "JONES"}, false},
    // The field range on the first letter.
    {"range a..c takes Baker", selection::kFieldRange, kLast, "a..c", {.last = "Baker"}, true},
    {"range a..c takes Carter", selection::kFieldRange, kLast, "a..c", {.last = "carter"}, true},
    {"range a..c not Dover", selection::kFieldRange, kLast, "a..c", {.last = "Dover"}, false},
    // ALL FIELDS is every field but the title.
    {"all fields not the title", selection::kExact, kAll, "zebra", {.title = "Zebra"}, false},
    {"all fields the comments", selection::kExact, kAll, "zebra", {.comments = "a zebra"}, true},
    {"all fields the city", selection::kExact, kAll, "zebra", {.city = "Zebraville"}, true},
    {"title when marked", selection::kExact, control_field::kTitle, "zebra", {.title = "Zebra"}, true},
    // An empty field never passes, even an empty pattern.
    {"empty pattern, empty field", selection::kExact, kCompany, " ", {.company = ""}, false},
    {"empty pattern, a field", selection::kExact, kCompany, " ", {.company = "Acme"}, true},
    // The ZIP bounds at all zeros and all nines take every card.
    {"all entries, ZIP all zeros", 0, 0, "", {.zip = "00000-0000"}, true},
    {"all entries, ZIP all nines", 0, 0, "", {.zip = "99999-9999"}, true},
};

class CardCases : public ::testing::TestWithParam<CardCase> {};

TEST_P(CardCases, Taken) {
  const CardCase& t = GetParam();
  SelectionCriteria c;
  c.control = t.control;
  c.fields = t.fields;
  store_pattern(c, t.typed);
  EXPECT_EQ(card_test(make_card(t.card), c), t.taken) << t.what;
}

// Each row becomes a test of its own, so one failing row does not hide the others.
INSTANTIATE_TEST_SUITE_P(Table, CardCases, ::testing::ValuesIn(kCardCases));

// The ranges, each with a card inside, at either bound and outside.
TEST(CardTest, Ranges) {
  SelectionCriteria c;
  // Three tests at once: a card must pass them all. Each card below that should fail differs from
  // the passing one in a single value, so the refusal can be put down to that range.
  c.control = selection::kRefNr | selection::kPhone | selection::kDate;
  c.low_ref = 10, c.high_ref = 20;
  c.low_date = 30000, c.high_date = 30010;
  c.dates = date_field::kDate1;
  // Two digits to a byte: 31 20 00 00 00 is (312) 000-0000 and the high bound is (312) 999-9999.
  // (313) 000-0000 is therefore the first number above the range.
  PackedNumber lo{0x31, 0x20, 0x00, 0x00, 0x00}, hi{0x31, 0x29, 0x99, 0x99, 0x99};
  c.low_phone = lo, c.high_phone = hi;
  // On a bound in every range: reference 10 and the phone number are the lowest allowed, date
  // 30010 the highest. This shows that the bounds themselves are included.
  CardSpec in{.phone = "(312) 000-0000", .ref = 10, .date1 = 30010};
  EXPECT_TRUE(card_test(make_card(in), c));
  CardSpec ref_out = in;
  ref_out.ref = 21;
  EXPECT_FALSE(card_test(make_card(ref_out), c));
  CardSpec phone_out = in;
  phone_out.phone = "(313) 000-0000";
  EXPECT_FALSE(card_test(make_card(phone_out), c));
  CardSpec date_out = in;
  date_out.date1 = 29999;
  EXPECT_FALSE(card_test(make_card(date_out), c));
  // The ZIP range comes before everything else.
  c.low_zip = {0x01, 0x00, 0x00, 0x00, 0x00};
  // The card that passed at the start now fails, though the control names no ZIP test: the ZIP
  // bounds apply whatever the control says.
  EXPECT_FALSE(card_test(make_card(in), c));
}

struct PatternCase {
  std::uint8_t control;
  const char* typed;
  bool accepted;    // as a field range
  const char* stored;
};

TEST(PatternEntry, NormalisedAndFieldRangeRule) {
  const PatternCase cases[] = {
      {selection::kFieldRange, "a..c", true, "AC"},
      {selection::kFieldRange, "A..Z", true, "AZ"},
      {selection::kFieldRange, "m..m", true, "MM"},
      {selection::kFieldRange, "c..a", false, ""},
      {selection::kFieldRange, "a.c", false, ""},
      {selection::kFieldRange, "a..1", false, ""},
      {selection::kFieldRange, "ab..c", false, ""},
      {selection::kExact, "Mc Smith, Jr.", true, "MCSMITHJR"},
      {selection::kWildcard, "sm?th", true, "SM?TH"},
      {selection::kExact, "m\x81ller, pe\xa4" "a", true, "M\x9aLLERPE\xa5" "A"},
  };
  for (const PatternCase& t : cases) {
    SelectionCriteria c;
    c.control = t.control;
    if (t.control == selection::kFieldRange) {
      EXPECT_EQ(valid_field_range(t.typed), t.accepted) << t.typed;
      if (!t.accepted) continue;
    }
    store_pattern(c, t.typed);
    EXPECT_EQ(c.pattern, t.stored) << t.typed;
  }
  SelectionCriteria w;
  w.control = selection::kWildcard;
  store_pattern(w, "sm?th");
  EXPECT_EQ(w.wildcard, 1u << 2);
  SelectionCriteria e;
  e.control = selection::kExact;
  store_pattern(e, "sm?th");
  EXPECT_EQ(e.wildcard, 0u);
}

// The field search looks for the bytes of one pattern character in the fields as they lie
// before it normalises a field: it must take exactly the cards the plain rule takes (every marked
// field normalised, then searched), for small and capital letters, the blanks, commas and
// periods left out, wildcards, bytes above 127, and cards whose strings run past the text area.
TEST(CardTest, TheFieldSearchTakesWhatThePlainRuleTakes) {
  std::mt19937 rng(5);
  const std::string letters = "sSmMiItThH .,?\x81\x9a\xa5x";
  auto text = [&](std::size_t most) {
    std::string t;
    for (std::size_t n = rng() % (most + 1); n > 0; --n) t += letters[rng() % letters.size()];
    return t;
  };
  const char* patterns[] = {"smith", "SM?TH", "s.m ith", "?", "??", "h", "\x81", "i.t"};
  int taken = 0;
  for (int i = 0; i < 20000; ++i) {
    cardstore::CardRecord card = make_card({.last = text(12), .first = text(6), .company = text(10), .city = text(8),
                                            .comments = text(20), .title = text(4)});
    if (i % 50 == 0) card.bytes[cardstore::kTextAreaOffset + 3] = 0xF0;  // strings run past the text area
    for (const char* p : patterns) {
      for (std::uint8_t control : {selection::kExact, selection::kWildcard}) {
        for (std::uint8_t fields : {kLast, kAll, control_field::kTitle}) {
          SelectionCriteria c;
          c.control = control;
          c.fields = fields;
          store_pattern(c, p);
          const cardstore::TextSpans spans = cardstore::locate_strings(card);
          bool plain = false;
          for (int k = 0; k < cardstore::kCardFields && !plain; ++k) {
            static const std::uint8_t kBit[] = {control_field::kTitle, kLast, control_field::kFirstName, 0,
                                                kCompany, control_field::kAddress, control_field::kCity,
                                                control_field::kState, control_field::kComments};
            if ((fields & kBit[k]) == 0) continue;
            const std::string f = normalise(std::string_view(
                reinterpret_cast<const char*>(card.bytes.data()) + spans.offset[k], spans.length[k]));
            plain = !f.empty() && field_contains(f, c.pattern, c.wildcard);
          }
          ASSERT_EQ(card_test(card, c), plain) << "card " << i << ", pattern " << p;
          taken += plain ? 1 : 0;
        }
      }
    }
  }
  EXPECT_GT(taken, 1000);
}

// The approximate match's counts on the cases worked through by hand.
TEST(FieldTests, ApproximateCounts) {
  // The card's text comes first and the pattern second, both already in capitals without blanks.
  // The count M must exceed a limit that grows when the card's text is longer: 3 for SMYTH, but 5
  // for JOHNSMITH, so a name that contains the whole pattern can still fail.
  EXPECT_TRUE(field_approximate("SMYTH", "SMITH"));       // M = 4 > 3
  EXPECT_FALSE(field_approximate("JOHNSMITH", "SMITH"));  // M = 5 is not above 5
  EXPECT_FALSE(field_approximate("SMI", "SMITH"));        // M = 3 is not above 3
  EXPECT_TRUE(field_approximate("SMTH", "SMITH"));        // a letter missing
  EXPECT_FALSE(field_approximate("", "SMITH"));
}

}  // namespace
}  // namespace qs::listops

// The conversions from field text to card fields, with the examples users' lists bring.
#include <gtest/gtest.h>

#include "cardstore/dates.h"
#include "import_fixtures.h"
#include "importexport/import_conversions.h"

namespace qs::listops::test {
namespace {

using cardstore::CardField;
using cardstore::CardRecord;

// One typed name line and the four card fields it must be split into.
struct NameCase {
  const char* line;
  const char* title;
  const char* first;
  const char* middle;
  const char* last;
};

// A comma after the first word puts the last name first, but in "Ann Lee, Jr" it only sets off the
// suffix, which stays with the last name. A single word is a last name. In "Smith, John Adam
// Jones" the word after the middle name joins the last name, giving "Smith Jones". Titles and
// initials lose their full stop, and a title keeps the case it was typed in.
const NameCase kNameLines[] = {
    {"Dr. John A. Smith", "Dr", "John", "A", "Smith"},
    {"Smith, John A", "", "John", "A", "Smith"},
    {"John Smith Jr", "", "John", "", "Smith Jr"},
    {"John A. 'Jack' Smith", "", "John", "A 'Jack'", "Smith"},
    {"Madonna", "", "", "", "Madonna"},
    {"mrs Jane Doe", "mrs", "Jane", "", "Doe"},
    {"John Henry Smith III", "", "John", "Henry", "Smith III"},
    {"Ann Lee, Jr", "", "Ann", "", "Lee Jr"},
    {"Smith, John Adam Jones", "", "John", "Adam", "Smith Jones"},
    {"", "", "", "", ""},
};

TEST(ImportConversions, NameLines) {
  for (const NameCase& c : kNameLines) {
    // REC=1 makes each record one line. A V field runs to the character that follows it in the
    // format, here |, or to the end of the record at the carriage return.
    const CardRecord card = card_from("REC=1\r\n1:V[Nameline]|\r\n", std::string(c.line) + "\r");
    EXPECT_EQ(text_of(card, CardField::Title), c.title) << c.line;
    EXPECT_EQ(text_of(card, CardField::FirstName), c.first) << c.line;
    EXPECT_EQ(text_of(card, CardField::Middle), c.middle) << c.line;
    EXPECT_EQ(text_of(card, CardField::LastName), c.last) << c.line;
  }
}

struct CityCase {
  const char* format;
  const char* line;
  const char* city;
  const char* state;
  const char* zip;
};

// ZIP digits fill nine places from the left and zeros fill the rest: "123" gives 12300-0000 and
// "12345-67" gives 12345-6700. With no ZIP on the line all nine are zero. Citystzip finds state
// and ZIP at the end of the line, so "Salt Lake City UT 841011234" keeps its three-word city, and
// a doubled comma does no harm. The plain City field keeps only "St" of "St. Louis".
const CityCase kCityLines[] = {
    {"REC=1\r\n1:V[Citystzip]|\r\n", "New York, NY 10001-1234", "New York", "NY", "10001-1234"},
    {"REC=1\r\n1:V[Citystzip]|\r\n", "Paris", "Paris", "", "00000-0000"},
    {"REC=1\r\n1:V[Citystzip]|\r\n", "Salt Lake City UT 841011234", "Salt Lake City", "UT", "84101-1234"},
    {"REC=1\r\n1:V[Citystzip]|\r\n", "Austin,, TX 78701", "Austin", "TX", "78701-0000"},
    {"REC=1\r\n1:V[City],V[State] V[ZZZZZ]|\r\n", "Austin, TX 78701", "Austin", "TX", "78701-0000"},
    {"REC=1\r\n1:V[City]|\r\n", "St. Louis", "St", "", "00000-0000"},
    {"REC=1\r\n1:V[ZZZZZ]|\r\n", "123456789", "", "", "12345-6789"},
    {"REC=1\r\n1:V[ZZZZZ]|\r\n", "12345", "", "", "12345-0000"},
    {"REC=1\r\n1:V[ZZZZZ]|\r\n", "12345-67", "", "", "12345-6700"},
    {"REC=1\r\n1:V[ZZZZZ]|\r\n", "123", "", "", "12300-0000"},
};

TEST(ImportConversions, CityStateAndZip) {
  for (const CityCase& c : kCityLines) {
    const CardRecord card = card_from(c.format, std::string(c.line) + "\r");
    EXPECT_EQ(text_of(card, CardField::City), c.city) << c.line;
    EXPECT_EQ(text_of(card, CardField::State), c.state) << c.line;
    EXPECT_EQ(cardstore::zip_to_text(card), c.zip) << c.line;
  }
}

struct PhoneCase {
  const char* code;
  const char* text;
  const char* phone;
};

// Every form ends up in the same layout. A code without AAA leaves the area code at 000, and a
// short number is filled with zeros on the right, so "555-12" becomes 555-1200.
const PhoneCase kPhones[] = {
    {"[(AAA) EEE-NNNN]", "(312) 555-1234", "(312) 555-1234"},
    {"[1-AAA-EEE-NNNN]", "1-312-555-1234", "(312) 555-1234"},
    {"[AAA/EEE-NNNN]", "312/555-1234", "(312) 555-1234"},
    {"[NNN-NNNN]", "555-1234", "(000) 555-1234"},
    {"[NNN-NNNN]", "555-12", "(000) 555-1200"},
};

TEST(ImportConversions, TelephoneForms) {
  for (const PhoneCase& c : kPhones) {
    const CardRecord card = card_from(std::string("REC=1\r\n1:V") + c.code + "|\r\n", std::string(c.text) + "\r");
    EXPECT_EQ(cardstore::phone_to_text(card), c.phone) << c.code << " " << c.text;
  }
}

// day_number_from_calendar counts years from 1900, so 2026 goes in as 126. The result is narrowed
// to the 16 bits in which the cards' dates are compared.
std::uint16_t day(int year, int month, int d) {
  return static_cast<std::uint16_t>(cardstore::day_number_from_calendar(year - 1900, month, d));
}

struct DateCase {
  const char* code;
  const char* text;
  std::uint16_t date1;
};

// Numeric dates are read day first: "12/6/88" is 12 June. A two-digit year falls in the 1900s, so
// "5-1-05" is 1905, and 2105 comes out as 1905 too. Months sharing first letters, such as MAR and
// MAY or JUN and JUL, show that more than one letter is compared. The last two rows pin down odd
// months: "Xmas" gives September, and month 0 gives December of the year before.
const DateCase kDates[] = {
    {"[1[DD-MMM-YY]", "05 JAN 1988", day(1988, 1, 5)},
    {"[1[Month DD, Year]", "January 5, 1988", day(1988, 1, 5)},
    {"[1[DD-MMM-YY]", "5-1-2005", day(2005, 1, 5)},
    {"[1[DD-MMM-YY]", "5-1-05", day(1905, 1, 5)},
    {"[1[DD-MMM-YY]", "20 DEC 2026", day(2026, 12, 20)},
    {"[1[DD-MMM-YY]", "5-1-2105", day(1905, 1, 5)},
    {"[1[DD-MMM-YY]", "12/6/88", day(1988, 6, 12)},
    {"[1[DD-MMM-YY]", "01 jun 1950", day(1950, 6, 1)},
    {"[1[DD-MMM-YY]", "01 JUL 1950", day(1950, 7, 1)},
    {"[1[DD-MMM-YY]", "01 MAR 1950", day(1950, 3, 1)},
    {"[1[DD-MMM-YY]", "01 MAY 1950", day(1950, 5, 1)},
    {"[1[DD-MMM-YY]", "01 APR 1950", day(1950, 4, 1)},
    {"[1[DD-MMM-YY]", "01 AUG 1950", day(1950, 8, 1)},
    {"[1[DD-MMM-YY]", "01 Xmas 1950", day(1950, 9, 1)},
    {"[1[DD-MMM-YY]", "01 0 1950", day(1949, 12, 1)},
};

TEST(ImportConversions, Dates) {
  for (const DateCase& c : kDates) {
    const CardRecord card = card_from(std::string("REC=1\r\n1:V") + c.code + "|\r\n", std::string(c.text) + "\r");
    EXPECT_EQ(card.date1(), c.date1) << c.code << " " << c.text;
    // The [1[ code fills the first date only, so the second keeps the import default.
    EXPECT_EQ(card.date2(), kImportedCardDate) << c.text;
  }
}

TEST(ImportConversions, DateSources) {
  // [2[ sends its date to date2 and [F[ to the update date; with no [1[ field, date1 stays at the
  // default.
  const CardRecord card = card_from("REC=1\r\n1:V[2[DD-MMM-YY]|V[F[DD-MMM-YY]|\r\n", "02 FEB 1960|03 MAR 1970\r");
  EXPECT_EQ(card.date1(), kImportedCardDate);
  EXPECT_EQ(card.date2(), day(1960, 2, 2));
  EXPECT_EQ(card.update_date(), day(1970, 3, 3));
}

TEST(ImportConversions, NoDateFieldGivesTheImportDates) {
  // The third argument becomes the update date when the format has no field for it; the other two
  // dates fall back to 1 January 1987.
  const CardRecord card = card_from("REC=1\r\n1:V[Lastname]|\r\n", "Smith\r", 45000);
  EXPECT_EQ(card.date1(), day(1987, 1, 1));
  EXPECT_EQ(card.date2(), day(1987, 1, 1));
  EXPECT_EQ(card.update_date(), 45000);
}

TEST(ImportConversions, ReferenceNr) {
  const struct {
    // The blank in "12 34" is passed over, and a number too large is held at 9999 instead of being
    // cut to its first four digits.
    const char* text;
    std::uint16_t ref;
  } cases[] = {{"12 34", 1234}, {"0042", 42}, {"123456", 9999}, {"", 0}};
  for (const auto& c : cases) {
    const CardRecord card = card_from("REC=1\r\n1:V[RRRR]|\r\n", std::string(c.text) + "\r");
    EXPECT_EQ(card.ref_nr(), c.ref) << c.text;
  }
}

TEST(ImportConversions, CommentsTakeTheRoomTheOtherTextsLeave) {
  // 110 characters of title, names, company, address, city and state before the comments.
  const std::string record = std::string("Prof|") + std::string(22, 'L') + "|" + std::string(6, 'F') + "|" +
                             std::string(30, 'C') + "|" + std::string(30, 'A') + "|" + std::string(16, 'Y') + "|" +
                             "ST|" + "Comments here\r";
  const CardRecord card = card_from(
      "REC=1\r\n1:V[Title]|V[Lastname]|V[Firstname]|V[Company]|V[Address]|V[City]|V[State]|V[Comments]|\r\n", record);
  // Comments come last in line for space: only six characters of "Comments here" still fit.
  EXPECT_EQ(text_of(card, CardField::Comments), "Commen");
}

TEST(ImportConversions, TextsAreCutToTheirEntryLimitsAndTheTextArea) {
  // Apart from the last name and the comments, each text is longer than its field may keep: ten
  // F's come down to five, 25 Y's to 18 and ten S's to two.
  const std::string record = std::string(40, 'T') + "|" + std::string(25, 'L') + "|" + std::string(10, 'F') + "|" +
                             std::string(40, 'C') + "|" + std::string(40, 'A') + "|" + std::string(25, 'Y') + "|" +
                             std::string(10, 'S') + "|" + "note\r";
  const CardRecord card = card_from(
      "REC=1\r\n1:V[Title]|V[Lastname]|V[Firstname]|V[Company]|V[Address]|V[City]|V[State]|V[Comments]|\r\n", record);
  const cardstore::CardText t = cardstore::unpack_text(card);
  EXPECT_EQ(t[CardField::LastName].size(), 25u);
  EXPECT_EQ(t[CardField::FirstName].size(), 5u);
  EXPECT_EQ(t[CardField::City].size(), 18u);
  EXPECT_EQ(t[CardField::State].size(), 2u);
  // The other texts already fill the area, so "note" is dropped whole.
  EXPECT_EQ(t[CardField::Comments], "");
  // 30 + 25 + 5 + 34 + 34 + 18 + 2 = 148 characters: the longest are cut until 132 remain.
  EXPECT_EQ(t.packed_size(), cardstore::kTextAreaSize);
  // Title, company and address start at 30 + 34 + 34 = 98 and lose the surplus of 16. The 82 left
  // are about 27 each, still longer than the last name, which therefore keeps its 25.
  EXPECT_LE(t[CardField::Title].size(), 30u);
  EXPECT_EQ(t[CardField::LastName].size(), 25u);
}

TEST(ImportConversions, FixedFieldsTakeTheirWidthAndNulSkipsText) {
  // With REC=2 a record is two lines. "Smith" fills its five places exactly, leaving nothing for
  // NUL to skip, and the width of 4 cuts "Johnny" to "John".
  const CardRecord card = card_from("REC=2\r\n1:5[Lastname]1[NUL]\r\n2:4[Firstname]\r\n", "Smith\rJohnny\r");
  EXPECT_EQ(text_of(card, CardField::LastName), "Smith");
  EXPECT_EQ(text_of(card, CardField::FirstName), "John");
}

TEST(ImportConversions, FieldsBeyondTheRecordTakeNothing) {
  // The record ends after "Smith"; both the V fields and the fixed width of 30 must then give
  // empty texts instead of reading on.
  const CardRecord card = card_from("REC=1\r\n1:V[Lastname]|V[Firstname]|30[Company]V[City]|\r\n", "Smith\r");
  EXPECT_EQ(text_of(card, CardField::LastName), "Smith");
  EXPECT_EQ(text_of(card, CardField::FirstName), "");
  EXPECT_EQ(text_of(card, CardField::Company), "");
  EXPECT_EQ(text_of(card, CardField::City), "");
}

// A form feed right after a complete record makes a record of one empty line.
TEST(ImportConversions, EmptyRecordGivesEmptyTexts) {
  // Only the first of the three lines is there, and it is empty; the address and city lines count
  // as empty too.
  const CardRecord card = card_from("REC=3\r\n1:V[Nameline]|\r\n2:V[Address]|\r\n3:V[Citystzip]|\r\n", "\r");
  EXPECT_EQ(cardstore::unpack_text(card), cardstore::CardText{});
  EXPECT_EQ(cardstore::zip_to_text(card), "00000-0000");
}

TEST(ImportConversions, TextRules) {
  // The \x0F literal is closed before "Acme" because A and c are hex digits and would be read as
  // part of the escape. Title stops at the punctuation, and last name and state stop at the first
  // blank, while company keeps its inner comma and full stop but loses the control character and
  // the blanks around it.
  const CardRecord card = card_from(
      "REC=1\r\n1:V[Title]|V[Company]|V[Lastname]|V[State]|\r\n", "  Dr., PhD|  \x0F" "Acme, Inc.  |Van Buren|T X\r");
  EXPECT_EQ(text_of(card, CardField::Title), "Dr");
  EXPECT_EQ(text_of(card, CardField::Company), "Acme, Inc.");
  EXPECT_EQ(text_of(card, CardField::LastName), "Van");
  EXPECT_EQ(text_of(card, CardField::State), "T");
}

}  // namespace
}  // namespace qs::listops::test

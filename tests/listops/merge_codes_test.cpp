/*
 * Checks how the bracketed codes of a document are recognised and replaced by a card's fields.
 * Recognition is tried first on the bare text between the brackets. The expansion tests then go
 * through two steps on the same bytes: scan_document fills a MergeTable, and expand_for_card uses
 * that table to write the text for one card, so the scan has to come first. expand() returns the
 * plain text of this, while with_controls() also shows which output bytes count as controls. The
 * current date is passed in as a fixed day number, so no result depends on the clock.
 */
#include "printing/merge_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "print_fixtures.h"

namespace qs::listops {
namespace {

using print_test::CardSpec;
using print_test::make_card;

// The day number handed over as today. Other dates count from it: 31700 is fifteen days later and
// prints as October 16, 1986.
constexpr std::uint16_t k1Oct1986 = 31685;

// A view, not a copy: the string must outlive the use of the span.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Each call starts with a fresh table. The caller's copy is taken before the expansion, so it
// holds what the scan found, and it replaces whatever an earlier call left there.
std::string expand(const std::string& doc, const cardstore::CardRecord& card, MergeTable* table_out = nullptr) {
  MergeTable table;
  scan_document(bytes_of(doc), table);
  if (table_out) *table_out = table;
  auto out = std::make_unique<ExpandedText>();
  expand_for_card(bytes_of(doc), table, card, k1Oct1986, *out);
  // Only the first `length` bytes are the expanded text, so the buffer is cut there.
  return std::string(out->bytes.begin(), out->bytes.begin() + static_cast<std::ptrdiff_t>(out->length));
}

struct RecogniserCase {
  const char* inside;
  bool recognised;
  std::uint8_t code;
};

// Order matters because short beginnings are enough for a match: Citystzip must give 0x60 before
// City can give 0x61, and Street ends up with the code of State.
TEST(MergeCodeRecognisers, TriedInOrderFirstMatchWins) {
  // Date codes add up: 0x40, plus 1 for the Month form, plus 2 for the prefix F, 4 for 1 or 6 for
  // 2, so "2[Month" is 0x47. C adds nothing. In the R codes each place sets a bit, the leftmost
  // being 8: "..R." is 0x82 and RRRR is 0x8F, which a single R gives too.
  const RecogniserCase cases[] = {
      {"Nameline", true, 0x30},        {"Title", true, 0x31},          {"Firstname", true, 0x32},
      {"Middle", true, 0x33},          {"Lastname", true, 0x34},       {"Company", true, 0x50},
      {" Company ", true, 0x50},       {"company", true, 0x50},        {"c o m p", true, 0x50},
      {"Address", true, 0x51},         {"Citystzip", true, 0x60},      {"City", true, 0x61},
      {"State", true, 0x62},           {"Street", true, 0x62},         {"Comments", true, 0x70},
      {"DD-MMM-YY", true, 0x40},       {"Month DD, Year", true, 0x41}, {"C[dd", true, 0x40},
      {"F[Month DD, Year", true, 0x43}, {"1[DD-MMM-YY", true, 0x44},   {"2[Month", true, 0x47},
      {"X[DD", false, 0},              {"(AAA) EEE-NNNN", true, 0x10}, {"1-AAA-EEE-NNNN", true, 0x11},
      {"NNN-NNNN", true, 0x12},        {"AAA/EEE-NNNN", true, 0x13},   {"ZZZZZ-ZZZZ", true, 0x20},
      {"zip", true, 0x20},             {"RRRR", true, 0x8F},           {"..R.", true, 0x82},
      {"r", true, 0x8F},               {"R...", false, 0},             {".", false, 0},
      {"FF", true, 0xA0},              {"NUL", true, 0xB0},            {"LEFT MARGIN=5", true, 0xB0},
      {"PAGE= 6 0", true, 0xB0},       {"PAGE=6x", false, 0},          {"hello", false, 0},
      {"S", false, 0},                 {"", false, 0},                 {"CSV", true, 0xB0},
      {"utf-8", true, 0xB0},           {"CSV file", false, 0},         {"UTF8", false, 0},
  };
  for (const RecogniserCase& c : cases) {
    Recognised r;
    const std::string t = c.inside;
    EXPECT_EQ(recognise_merge_code(bytes_of(t), r), c.recognised) << t;
    // A refused text has no code to compare; the zero in its row is only a filler.
    if (c.recognised) {
      EXPECT_EQ(r.code, c.code) << t;
    }
  }
}

TEST(MergeCodeRecognisers, UnderscoreFieldsAndSettings) {
  Recognised r;
  EXPECT_TRUE(recognise_merge_code(bytes_of("_____"), r));
  EXPECT_TRUE(r.underscore);
  EXPECT_TRUE(recognise_merge_code(bytes_of("x_"), r));
  EXPECT_TRUE(r.underscore);
  EXPECT_TRUE(recognise_merge_code(bytes_of("LEFT MARGIN=5"), r));
  EXPECT_EQ(r.setting, 1);
  EXPECT_EQ(r.value, 5);
  EXPECT_TRUE(recognise_merge_code(bytes_of("page=300"), r));
  EXPECT_EQ(r.setting, 2);
  // The value is kept in one byte, so 300 becomes 44.
  EXPECT_EQ(r.value, 300 % 256);
}

TEST(MergeExpansion, NameLineEndsWithOneBlank) {
  const auto card = make_card({.title = "Dr.", .first = "Ann", .last = "Lee"});
  // Each part that is present brings its own blank after it. The missing middle name brings none,
  // so no double blank appears.
  EXPECT_EQ(expand("[Nameline]", card), "Dr. Ann Lee ");
  EXPECT_EQ(expand("[Title]|[Firstname]|[Middle]|[Lastname]", card), "Dr.|Ann||Lee");
}

TEST(MergeExpansion, CityStateZipForms) {
  // An extension of 0000 is left out, and a ZIP code of all zeros prints nothing, though the blank
  // before it stays.
  struct Case {
    const char* zip;
    const char* text;
  } cases[] = {
      {"78701-0000", "Austin, TX 78701"},
      {"78701-1234", "Austin, TX 78701-1234"},
      {"00000-0000", "Austin, TX "},
  };
  for (const Case& c : cases) {
    const auto card = make_card({.city = "Austin", .state = "TX", .zip = c.zip});
    EXPECT_EQ(expand("[Citystzip]", card), c.text) << c.zip;
  }
  // Without a city its comma and blank go too.
  EXPECT_EQ(expand("[Citystzip]", make_card({.state = "TX", .zip = "78701"})), "TX 78701");
}

TEST(MergeExpansion, BlanksAndCaseInsideBrackets) {
  const auto card = make_card({.company = "Acme Corp"});
  EXPECT_EQ(expand("[ Company ]/[company]", card), "Acme Corp/Acme Corp");
}

TEST(MergeExpansion, LeftMarginAndPageSetTheDocumentAndPrintNothing) {
  MergeTable table;
  // Both settings vanish from the text without leaving a gap; their values are found only in the
  // table.
  EXPECT_EQ(expand("A[LEFT MARGIN=5]B[PAGE=60]C", make_card({}), &table), "ABC");
  EXPECT_TRUE(table.has_left_margin);
  EXPECT_EQ(table.left_margin, 5);
  EXPECT_TRUE(table.has_page_length);
  EXPECT_EQ(table.page_length, 60);
}

TEST(MergeExpansion, ABracketClosedTooFarAwayIsText) {
  const auto card = make_card({.last = "Lee"});
  // "]" 20 characters after the "[" closes the code; 21 characters after, it is text.
  const std::string at20 = "[Last" + std::string(15, ' ') + "]";
  const std::string at21 = "[Last" + std::string(16, ' ') + "]";
  EXPECT_EQ(expand(at20, card), "Lee");
  EXPECT_EQ(expand(at21, card), at21);
  // A line end between the brackets keeps them apart; an unknown bracket is text and the scan
  // goes on after its "[".
  EXPECT_EQ(expand("[Last\r\n]", card), "[Last\r\n]");
  // The first "]" ends "x[Last", which is no code. The scan resumes after the outer bracket, finds
  // [Last] and leaves "[x" and the final "]" as text.
  EXPECT_EQ(expand("[x[Last]]", card), "[xLee]");
}

TEST(MergeExpansion, CommentsBreakEvery38Characters) {
  std::string comments;
  for (int i = 0; i < 80; ++i) comments += static_cast<char>('a' + i % 26);
  const auto card = make_card({.comments = comments});
  // 80 characters come out as 38, 38 and 4. Breaks stand only between the pieces, with none after
  // the last.
  EXPECT_EQ(expand("[Comments]", card),
            comments.substr(0, 38) + "\r\n" + comments.substr(38, 38) + "\r\n" + comments.substr(76));
}

TEST(MergeExpansion, DateForms) {
  // Each date differs so that the prefixes can be told apart: F takes update, 1 takes date1, 2
  // takes date2, and no prefix takes today. A date of 0 still prints, as the first day of 1900.
  const auto card = make_card({.update = k1Oct1986 + 1, .date1 = 31700, .date2 = 0});
  EXPECT_EQ(expand("[2[DD-MMM-YY]", card), "01 JAN 1900");
  EXPECT_EQ(expand("[Month DD, Year]", card), "October 01, 1986");
  EXPECT_EQ(expand("[DD-MMM-YY]", card), "01 OCT 1986");
  EXPECT_EQ(expand("[F[DD-MMM-YY]", card), "02 OCT 1986");
  EXPECT_EQ(expand("[1[Month DD, Year]", card), "October 16, 1986");
}

TEST(MergeExpansion, TelephoneZipAndReferenceForms) {
  const auto card = make_card({.zip = "78701-1234", .phone = "(512) 555-0123", .ref = 42});
  EXPECT_EQ(expand("[(AAA) EEE-NNNN]", card), "(512) 555-0123");
  EXPECT_EQ(expand("[1-AAA-EEE-NNNN]", card), "1-512-555-0123");
  EXPECT_EQ(expand("[NNN-NNNN]", card), "555-0123");
  EXPECT_EQ(expand("[AAA/EEE-NNNN]", card), "512/555-0123");
  // The byte 0xA9 between the groups prints as a hyphen. The literal is split because an E
  // directly after \xA9 would be read as another hex digit.
  EXPECT_EQ(expand("[AAA\xA9" "EEE\xA9NNNN]", card), "512-555-0123");
  EXPECT_EQ(expand("[ZZZZZ]", card), "78701");
  EXPECT_EQ(expand("[ZZZZZ-ZZZZ]", card), "78701-1234");
  // The number is padded to four digits, and all three forms print it whole, even though "..R." is
  // recognised under a code of its own.
  EXPECT_EQ(expand("[RRRR] [..R.] [R]", card), "0042 0042 0042");
  // FF puts out the single byte 0x8C and NUL puts out nothing.
  EXPECT_EQ(expand("[FF][NUL]", card), "\x8C");
}

TEST(MergeExpansion, UnderscoreFieldsPrintAsTheyStand) {
  MergeTable table;
  EXPECT_EQ(expand("Sign: [__________] [Last]", make_card({.last = "Lee"}), &table), "Sign: [__________] Lee");
  // The underscore field is counted apart, so `count` holds only [Last].
  EXPECT_EQ(table.underscore_count, 1);
  EXPECT_EQ(table.count, 1);
}

TEST(MergeExpansion, AThirtyFirstCodePrintsAsText) {
  std::string doc;
  for (int i = 0; i < 31; ++i) doc += "[City]";
  const std::string out = expand(doc, make_card({.city = "X"}));
  // The table takes thirty codes; the one after that keeps its brackets and prints unchanged.
  EXPECT_EQ(out, std::string(30, 'X') + "[City]");
}

// The expansion with its controls shown: <CR>, <LF>, <FF> and <PB> (a FF code's page break)
// stand for the bytes that move the paper; everything else is text, printed as it stands.
std::string with_controls(const std::string& doc, const cardstore::CardRecord& card) {
  MergeTable table;
  scan_document(bytes_of(doc), table);
  auto out = std::make_unique<ExpandedText>();
  expand_for_card(bytes_of(doc), table, card, k1Oct1986, *out);
  std::string s;
  for (std::size_t i = 0; i < out->length; ++i) {
    const std::uint8_t b = out->bytes[i];
    // The control mark decides, not the byte's value: 0x8C is a letter when it comes from a card
    // and a page break when it comes from a FF code.
    if (!out->control(i)) s += static_cast<char>(b);
    else if (b == 0x0D) s += "<CR>";
    else if (b == 0x0A) s += "<LF>";
    else if (b == 0x0C) s += "<FF>";
    else if (b == 0x8C) s += "<PB>";
    else s += "<?>";
  }
  return s;
}

TEST(MergeExpansion, PcLettersAreTextAndOnlyTheDocumentsControlsMoveThePaper) {
  // Forty characters of comments give one break, after the 38th.
  const auto card = make_card({.first = "Luc\x8D" "a", .last = "Beno\x8Ct", .comments = std::string(40, 'c')});
  const struct {
    const char* what;
    std::string doc;
    std::string want;
  } cases[] = {
      {"letters of the document", "Gr\x81\xE1" "e aus Z\x81rich", "Gr\x81\xE1" "e aus Z\x81rich"},
      {"a capital U umlaut does not end the text", "\x9A" "ber", "\x9A" "ber"},
      {"blocks are not brackets", "\xDBLast\xDD", "\xDBLast\xDD"},
      {"i grave and i circumflex inserted from the card", "[Firstname] [Lastname]", "Luc\x8D" "a Beno\x8Ct"},
      {"i grave in the document", "Luc\x8D" "a", "Luc\x8D" "a"},
      {"carriage return and line feed", "a\r\nb", "a<CR><LF>b"},
      {"the soft line end", "a\x8D\nb", "a<CR><LF>b"},
      {"a lone line feed", "a\n\nb", "a<CR><LF><CR><LF>b"},
      {"a lone carriage return", "a\rb", "a<CR>b"},
      {"a form feed", "a\x0C" "b", "a<FF>b"},
      {"a FF code", "a[FF]b", "a<PB>b"},
      {"the comments' lines", "[Comments]", std::string(38, 'c') + "<CR><LF>cc"},
      {"a code does not run over a line feed", "[Last\nname]", "[Last<CR><LF>name]"},
      {"the end byte stops", "hi\x1Anot this", "hi"},
  };
  for (const auto& c : cases) EXPECT_EQ(with_controls(c.doc, card), c.want) << c.what;
}

TEST(MergeExpansion, CsvFieldsComeWholeAndQuotedWhereTheyMustBe) {
  const auto card = make_card({.title = "Dr.",
                               .first = "Ann",
                               .last = "O\"Neil",
                               .company = "Quill & Ink, Inc.",
                               .street = "4 | 5 Bar St",
                               .city = "Z\x81rich",
                               .comments = std::string(39, 'x') + "; y"});
  MergeTable table;
  // A comma, a semicolon or a quote in a field puts it in quotes, and inner quotes are doubled.
  // The bar in the street needs none. The comments pass 38 characters and still stay on one line,
  // since a break would split the record.
  EXPECT_EQ(expand("[CSV][Title],[Lastname],[Company],[Address],[City],[Comments],[Month DD, Year]\r\n", card, &table),
            "Dr.,\"O\"\"Neil\",\"Quill & Ink, Inc.\",4 | 5 Bar St,Z\x81rich,\"" + std::string(39, 'x') +
                "; y\",\"October 01, 1986\"\r\n");
  EXPECT_TRUE(table.csv);
  EXPECT_FALSE(table.utf8);
  // Without [CSV] nothing is quoted and the comments come in lines of 38.
  EXPECT_EQ(expand("[Lastname],[Comments]", card), "O\"Neil," + std::string(38, 'x') + "\r\nx; y");
  EXPECT_EQ(expand("[ csv ][UTF-8][Lastname]", card, &table), "\"O\"\"Neil\"");
  EXPECT_TRUE(table.csv);
  EXPECT_TRUE(table.utf8);
}

TEST(MergeExpansion, ExpandedTextIsCutAtItsLimit) {
  std::string comments(80, 'c');
  const auto card = make_card({.comments = comments});
  // Ten bytes per code, repeated until one more would pass kDocumentMax.
  std::string doc;
  while (doc.size() + 10 <= kDocumentMax) doc += "[Comments]";
  MergeTable table;
  scan_document(bytes_of(doc), table);
  auto out = std::make_unique<ExpandedText>();
  expand_for_card(bytes_of(doc), table, card, k1Oct1986, *out);
  // Thirty codes give 84 bytes each, the rest is text: more than the room, cut there.
  ASSERT_GT(30 * 84 + (doc.size() - 300), kExpandedMax);
  // A code gives 80 characters plus two breaks of two bytes, hence 84; the 300 taken off are the
  // thirty codes' own bytes.
  EXPECT_EQ(out->length, kExpandedMax);
  // The second break ends here: 38 + 2 + 38 + 2 bytes fill positions 0 to 79.
  EXPECT_EQ(out->bytes[79], '\n');
  // The first byte after the thirty expanded codes opens the thirty-first, which stays text.
  EXPECT_EQ(out->bytes[30 * 84], '[');
}

}  // namespace
}  // namespace qs::listops

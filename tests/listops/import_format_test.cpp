// The import format control file: what is accepted, what is refused, and the layout it gives.
#include <gtest/gtest.h>

#include "import_fixtures.h"
#include "printing/merge_codes.h"

namespace qs::listops::test {
namespace {

// One format text with its expected verdict. The two counts are compared only for accepted texts,
// so refused rows leave them at 0.
struct FormatCase {
  const char* what;
  const char* text;
  bool accepted;
  int rec = 0;
  int fields = 0;
};

const FormatCase kFormats[] = {
    {"three lines", "REC=3\r\n1:V[Nameline]|\r\n2:V[Address]|\r\n3:V[City],V[State] V[ZZZZZ]|\r\n", true, 3, 5},
    {"lower case v and rec", "rec = 1\r\n1:v[nameline]|\r\n", true, 1, 1},
    {"fixed widths", "REC=1\r\n1:20[Lastname]10[Firstname]2[NUL]\r\n", true, 1, 3},
    {"blank between width and bracket", "REC=1\r\n1:20 [LAST]\r\n", false},
    {"blank between V and bracket", "REC=1\r\n1:V [LAST]|\r\n", false},
    {"line number going down", "REC=3\r\n1:V[Lastname]|\r\n3:V[City]|\r\n2:V[State]|\r\n", false},
    {"last line below REC", "REC=2\r\n1:V[Lastname]|\r\n", false},
    {"a line left out", "REC=3\r\n1:V[Lastname]|\r\n3:V[City]|\r\n", false},
    {"more fields than recognised codes", "REC=1\r\n1:V[Lastname]|V[Nonsense]|\r\n", false},
    {"unrecognised bracket takes the next code", "REC=1\r\n1:V[Nonsense]|\r\n[City]\r\n", true, 1, 1},
    {"a repeated line number adds fields", "REC=2\r\n1:V[Lastname]|\r\n1:V[Firstname]|\r\n2:V[City]|\r\n", true, 2, 3},
    {"width of 0", "REC=1\r\n1:0[Lastname]\r\n", false},
    {"three-digit width", "REC=1\r\n1:100[Lastname]\r\n", false},
    {"REC 0", "REC=0\r\n", false},
    {"no REC", "1:V[Lastname]|\r\n", false},
    {"REC without a number", "REC=\r\n1:V[Lastname]|\r\n", false},
    {"text before REC", "x REC=1\r\n1:V[Lastname]|\r\n", false},
    {"line number 0", "REC=1\r\n0:V[Lastname]|\r\n", false},
    {"ends after a line number", "REC=2\r\n1:V[Lastname]|\r\n2:", false},
    {"ends inside a bracket", "REC=1\r\n1:V[Lastname", false},
    {"V with nothing after the bracket", "REC=1\r\n1:V[Lastname]", false},
    {"carriage return as delimiter, then a line number", "REC=2\r\n1:V[Lastname]\r\n2:V[City]|\r\n", false},
    {"carriage return as delimiter on the last line", "REC=1\r\n1:V[Lastname]\r\n", true, 1, 1},
    {"ended by 0x1A", "REC=1\r\n1:V[Lastname]|\r\n\x1A" "garbage", true, 1, 1},
    {"ended by a bracket", "REC=1\r\n1:V[Lastname]|\r\n[City] notes", true, 1, 1},
    {"stray letter", "REC=1\r\n1:V[Lastname]|x\r\n", false},
    {"line feeds alone end lines", "REC=2\n1:V[Lastname]|\n2:V[City]|\n", true, 2, 2},
    {"more than 30 fields", "REC=1\r\n1:"
     "1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]"
     "1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]1[NUL]\r\n",
     false},
};

TEST(ImportFormat, AcceptsAndRefuses) {
  for (const FormatCase& c : kFormats) {
    // A fresh layout for each row keeps the counts of one format out of the next.
    ImportLayout layout;
    const bool ok = parse_format(c.text, layout);
    EXPECT_EQ(ok, c.accepted) << c.what;
    // Both conditions matter: a row that was wrongly accepted has no expected counts, and one that
    // was wrongly refused has no layout to compare, so either fails once, on the verdict.
    if (ok && c.accepted) {
      EXPECT_EQ(layout.rec, c.rec) << c.what;
      EXPECT_EQ(layout.field_count, c.fields) << c.what;
    }
  }
}

TEST(ImportFormat, LayoutOfTheThreeLineExample) {
  ImportLayout layout;
  ASSERT_TRUE(parse_format("REC=3\r\n1:V[Nameline]|\r\n2:V[Address]|\r\n3:V[City],V[State] V[ZZZZZ]|\r\n", layout));
  // Stops the test here on a mismatch, since the checks below index the third line.
  ASSERT_EQ(layout.line_count, 3);
  EXPECT_EQ(layout.lines[2].first, 2);
  EXPECT_EQ(layout.lines[2].count, 3);
  // The high bit marks a delimited field and the low seven bits hold its delimiter, so the comma,
  // 0x2C, is stored as 0xAC.
  const std::uint8_t widths[] = {0x80 | '|', 0x80 | '|', 0x80 | ',', 0x80 | ' ', 0x80 | '|'};
  // Codes follow the order of the brackets in the text; Address gives the street code and ZZZZZ
  // the zip code.
  const std::uint8_t codes[] = {merge::kNameLine, merge::kStreet, merge::kCity, merge::kState, merge::kZip};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(layout.fields[static_cast<std::size_t>(i)].width, widths[i]) << i;
    EXPECT_EQ(layout.fields[static_cast<std::size_t>(i)].code, codes[i]) << i;
  }
}

TEST(ImportFormat, FieldCodesCountFromTheFileStart) {
  // The [Nonsense] bracket is no merge code, so the field takes the code of the next bracket.
  ImportLayout layout;
  // The second bracket starts a line, so it also ends the format: it supplies a code without
  // adding a field, which leaves one field for one recognised code.
  ASSERT_TRUE(parse_format("REC=1\r\n1:V[Nonsense]|\r\n[City]\r\n", layout));
  EXPECT_EQ(layout.fields[0].code, merge::kCity);
}

}  // namespace
}  // namespace qs::listops::test

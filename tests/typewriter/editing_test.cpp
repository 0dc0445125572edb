#include "typewriter/document_file.h"
#include "typewriter_fixture.h"

namespace qs::typewriter {
namespace {

using test_support::P;
using test_support::TypewriterTest;

using EditingTest = TypewriterTest;

TEST_F(EditingTest, TypingShowsOnTheScreenAndMovesTheCursor) {
  run("Dear Sir");
  EXPECT_EQ(line(1), "Dear Sir");
  EXPECT_EQ(m.text_at(4, 3, 8), "Dear Sir");
  EXPECT_EQ(tw->column(), 9);
  EXPECT_EQ(m.screen().cursor_row(), 4);
  EXPECT_EQ(m.screen().cursor_col(), 11);
}

// The PC's letters typed in UTF-8 (é 0x82, ñ 0xA4, ß 0xE1) are written as they are; a box line
// is not typed and sounds the alert.
TEST_F(EditingTest, PcLettersAreTypedAndBoxLinesAlert) {
  run("Se\u00f1or Jos\u00e9 Stra\u00dfe{CHR 205}");
  EXPECT_EQ(line(1), "Se\xa4or Jos\x82 Stra\xe1" "e");
  EXPECT_EQ(m.text_at(4, 3, 17), "Se\xa4or Jos\x82 Stra\xe1" "e");
  EXPECT_EQ(alerts(), 1u);
}

TEST_F(EditingTest, OverwriteReplacesAndInsertPushesRight) {
  doc({"abcdef"});
  cursor(1, 3);
  run("XY");
  EXPECT_EQ(line(1), "abXYef");
  run("{INS}Z");
  EXPECT_EQ(line(1), "abXYZef");
  EXPECT_EQ(m.text_at(8, 76, 4), "INS ");
}

// A document, a place and keys, and the lines they must leave.
struct EditCase {
  const char* what;
  std::vector<std::string> doc;
  int line, col;
  std::string keys;
  std::vector<std::string> want;
};

void expect_edits(test_support::TypewriterTest& t, const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    start_editor(*t.tw);
    t.doc(c.doc);
    t.cursor(c.line, c.col);
    t.run(c.keys);
    std::vector<std::string> got;
    for (int n = 1; n <= t.tw->last(); ++n) got.push_back(t.line(n));
    while (!got.empty() && got.back().empty()) got.pop_back();
    EXPECT_EQ(got, c.want);
  }
}

// Typed on the paragraph mark or after it, a character joins the paragraph: the mark stays at
// the end of the line, and never reaches the printer from the middle of one.
TEST_F(EditingTest, TypingAtOrAfterTheParagraphMarkKeepsTheMarkAtTheEnd) {
  const std::string x60(60, 'x');
  expect_edits(*this, {
      {"after the mark", {""}, 1, 1, "Hello{ENTER}{UP}{CTL+RIGHT}{RIGHT}x", {"Hello x" + P}},
      {"on the mark", {""}, 1, 1, "Hello{ENTER}{UP}{CTL+RIGHT}x", {"Hellox" + P}},
      {"after the mark, insert mode", {""}, 1, 1, "Hello{ENTER}{UP}{CTL+RIGHT}{RIGHT}{INS}x", {"Hello x" + P}},
      {"past the text: the gap fills with blanks", {"ab" + P}, 1, 6, "x", {"ab   x" + P}},
      {"inside the text, as ever", {"abc" + P}, 1, 2, "Z", {"aZc" + P}},
      // Insert mode on to the edge: the paragraph's last words wrap onto a line of their own,
      // the next paragraph stays apart.
      {"insert mode through the edge", {x60 + " hello" + P, "next para" + P}, 1, 68, "{INS}abcdefg",
       {x60 + " hello", "abcdefg" + P, "next para" + P}},
      // Overwrite mode past the edge of a paragraph's full line: its last word goes onto a new
      // line with the mark, instead of over the next paragraph.
      {"overwrite past the edge", {x60 + " abcdefghijk" + P, "next" + P}, 1, 73, "Z",
       {x60 + " ", "abcdefghijkZ" + P, "next" + P}},
  });
}

TEST_F(EditingTest, TextTypedAfterTheMarkIsSavedBeforeTheLineEnd) {
  run("Hello{ENTER}{UP}{CTL+RIGHT}{RIGHT}x");
  std::vector<std::uint8_t> image = build_document_image(tw->lines, tw->set);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 9), "Hello x\r\n");
  EXPECT_EQ(m.text_at(4, 3, 8), "Hello x\x11");
}

// The list operations read a merge code only on one line: however the text flows, a code is
// never cut by a line end.
TEST_F(EditingTest, MergeCodesStayWholeWhereverTheTextWraps) {
  const std::string words = "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff date: ";
  const std::string x54(54, 'x'), x58(58, 'x'), x66(66, 'x'), x68(68, 'x'), z55(55, 'z');
  const std::string e_end = "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee";
  const std::string full = e_end + " fffffffff";
  expect_edits(*this, {
      {"overwrite typing", {""}, 1, 1, words + "{CTL+F7} ok", {words, "[Month DD, Year] ok"}},
      {"insert typing", {""}, 1, 1, "{INS}" + words + "{CTL+F7} ok", {words.substr(0, 65), "[Month DD, Year] ok"}},
      {"overwrite typing, no blank before the code", {""}, 1, 1, x66 + "{CTL+F7}", {x66, "[Month DD, Year]"}},
      {"insert pushes the code over the edge", {x54 + " [Month DD, Year]"}, 1, 1, "{INS}yy",
       {"yy" + x54, "[Month DD, Year]"}},
      // The carried word makes the next line too long, and its only break lies inside the code.
      {"carried on to the next line", {x68 + " abc", z55 + "[Month DD, Year]q"}, 1, 1, "{INS}y",
       {"y" + x68, "abc " + z55, "[Month DD, Year]q"}},
      // Inserted in front of text on a full line: the wrap comes while the code has no "]"
      // yet, far from the line's end, and takes the blank before the code.
      {"inserted in front of a word", {full + P}, 1, 51, "{INS}{CTL+F7}", {e_end, "[Month DD, Year]fffffffff" + P}},
      {"typed by hand in front of a word", {full + P}, 1, 51, "{INS}[Month DD, Year]",
       {e_end, "[Month DD, Year]fffffffff" + P}},
      {"JUSTIFY", {x58, "[Month DD, Year] ok" + P}, 1, 1, "{F5}", {x58, "[Month DD, Year] ok" + P}},
      {"right margin", {"aaaa bbbb cccc dddd [Month DD, Year] eeee" + P}, 1, 1, "{CTL+F1}030{ENTER}",
       {"aaaa bbbb cccc dddd", "[Month DD, Year] eeee" + P}},
  });
}

TEST_F(EditingTest, InsertModeMovesAWordCrossingTheEdgeWhole) {
  doc({std::string(65, 'x') + " hello"});
  cursor(1, 72);
  run("{INS}ab");
  EXPECT_EQ(line(1), std::string(65, 'x'));
  EXPECT_EQ(line(2), "helloab");
  EXPECT_EQ(tw->line(), 2);
  EXPECT_EQ(tw->column(), 8);
  EXPECT_EQ(tw->last(), 2);
}

TEST_F(EditingTest, InsertModeWrapCarriesIntoTheNextLineOfTheParagraph) {
  doc({std::string(65, 'x') + " hello", "world" + P});
  cursor(1, 72);
  run("{INS}ab");
  EXPECT_EQ(line(2), "helloab world" + P);
  EXPECT_EQ(tw->last(), 2);
}

TEST_F(EditingTest, AWordLongerThan25CharactersBreaksAtTheLimit) {
  doc({std::string(40, 'x') + " " + std::string(31, 'y')});
  cursor(1, 73);
  run("{INS}z");
  EXPECT_EQ(line(1), std::string(40, 'x') + " " + std::string(6, 'y'));
  EXPECT_EQ(line(2), std::string(25, 'y') + "z");
}

TEST_F(EditingTest, MergeCodeAtTheLineEndIsNeverSplit) {
  for (bool insert : {false, true}) {
    SCOPED_TRACE(insert ? "insert" : "overwrite");
    start_editor(*tw);
    doc({std::string(60, 'x') + " Dear "});
    cursor(1, 67);
    run(std::string(insert ? "{INS}" : "") + "{ALT+F2},");
    EXPECT_EQ(line(2), "[Nameline],");
    EXPECT_EQ(line(1).find('['), std::string::npos);
    EXPECT_EQ(tw->line(), 2);
    EXPECT_EQ(tw->column(), 12);
  }
}

TEST_F(EditingTest, MergeKeyInsertedMidLineWrapsWithoutSplittingTheCode) {
  std::string words;
  for (int i = 0; i < 13; ++i) words += (i ? " abcd" : "abcd");
  doc({"Dear , " + words});
  cursor(1, 6);
  run("{INS}{ALT+F2}");
  EXPECT_EQ(line(1).substr(0, 17), "Dear [Nameline], ");
  EXPECT_LE(tw->lines.length(1), 72);
  EXPECT_EQ(line(1) + " " + line(2), "Dear [Nameline], " + words);
  EXPECT_EQ(tw->line(), 1);
  EXPECT_EQ(tw->column(), 16);
}

TEST_F(EditingTest, InsertModeBreaksAfterAClosingBracket) {
  doc({std::string(61, 'x') + "[Nameline]"});
  cursor(1, 72);
  run("{INS}ab");
  EXPECT_EQ(line(1), std::string(61, 'x') + "[Nameline]");
  EXPECT_EQ(line(2), "ab");
}

TEST_F(EditingTest, ABlankPastTheEdgeOnlyMoves) {
  doc({std::string(71, 'x')});
  cursor(1, 72);
  run("x ");
  EXPECT_EQ(line(1), std::string(72, 'x'));
  EXPECT_EQ(line(2), "");
  EXPECT_EQ(tw->line(), 2);
  EXPECT_EQ(tw->column(), 1);
}

TEST_F(EditingTest, OverwriteWrapWritesTheLastWordOverTheNextLine) {
  doc({std::string(60, 'x') + " abcdefghijk", "0123456789"});
  cursor(1, 73);
  run("Z");
  EXPECT_EQ(line(1), std::string(60, 'x') + " ");
  EXPECT_EQ(line(2), "abcdefghijkZ");
  EXPECT_EQ(tw->column(), 13);
}

TEST_F(EditingTest, EnterInTheMiddleSplitsAndAtTheEndOnlyMarks) {
  doc({"hello world", "next"});
  cursor(1, 7);
  run("{ENTER}");
  // The new paragraph is reformatted: "next" joins it.
  EXPECT_EQ(line(1), "hello " + P);
  EXPECT_EQ(line(2), "world next");
  EXPECT_EQ(tw->last(), 2);
  EXPECT_EQ(tw->line(), 2);

  doc({"hello  ", "next"});
  cursor(1, 8);
  run("{ENTER}");
  EXPECT_EQ(line(1), "hello" + P);
  EXPECT_EQ(line(2), "next");
  EXPECT_EQ(tw->last(), 2);
  EXPECT_EQ(tw->line(), 2);
  EXPECT_EQ(tw->column(), 1);
  EXPECT_EQ(m.attr_at(4, 8), 0x06);
  EXPECT_EQ(m.text_at(4, 8, 1), "\x11");
}

TEST_F(EditingTest, EnterAtTheEndOfTheDocumentGrowsTheLastLine) {
  run("Hello{ENTER}");
  EXPECT_EQ(line(1), "Hello" + P);
  EXPECT_EQ(tw->last(), 2);
}

TEST_F(EditingTest, BackspaceMovesLeftWithoutDeleting) {
  doc({"abc"});
  cursor(1, 4);
  run("{BS}{BS}");
  EXPECT_EQ(line(1), "abc");
  EXPECT_EQ(tw->column(), 2);
}

TEST_F(EditingTest, DelRemovesACharacterOrAnEmptyLine) {
  doc({"abc", "", "def"});
  cursor(1, 2);
  run("{DEL}");
  EXPECT_EQ(line(1), "ac");
  cursor(2, 1);
  run("{DEL}");
  EXPECT_EQ(line(2), "def");
  EXPECT_EQ(tw->last(), 2);
  EXPECT_EQ(tw->line(), 1);
  EXPECT_EQ(tw->column(), 2);
  EXPECT_EQ(alerts(), 0u);
}

TEST_F(EditingTest, DelOnAnEmptyFirstLineAlerts) {
  run("{DEL}");
  EXPECT_EQ(alerts(), 1u);
  EXPECT_EQ(tw->last(), 1);
}

TEST_F(EditingTest, TabStopsMoveOrInsertBlanks) {
  doc({"abcdefghijklmnop"});
  tw->set.set_tab_stop(10, true);
  cursor(1, 2);
  run("{TAB}");
  EXPECT_EQ(tw->column(), 10);
  EXPECT_EQ(line(1), "abcdefghijklmnop");
  run("{SHIFT+TAB}");
  EXPECT_EQ(tw->line(), 1);
  EXPECT_EQ(tw->column(), 1);  // no stop before it: back to the start
  cursor(1, 3);
  run("{INS}{TAB}");
  EXPECT_EQ(line(1), "ab       cdefghijklmnop");
}

}  // namespace
}  // namespace qs::typewriter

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

TEST_F(EditingTest, TypingPastTheTextFillsWithBlanksAndTurnsTheMarkIntoABlank) {
  doc({"ab" + P});
  cursor(1, 6);
  run("x");
  EXPECT_EQ(line(1), "ab   x");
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

/*
 * Feeds scripted keys to a typewriter on a headless machine and checks the screen, the cursor
 * position and the alert tones that result. The fixture's doc and cursor set the state directly,
 * run then drives the key loop over it, and the assertions read the editor and the screen
 * afterwards. Document lines and columns count from 1 but screen cells from 0, so the window's top
 * line stands at row 4 and document column 1 at screen column 3.
 */
#include "typewriter_fixture.h"

namespace qs::typewriter {
namespace {

using test_support::P;
using test_support::TypewriterTest;

using KeysTest = TypewriterTest;

// Numbers the text from 1 like the document's lines, so the text found in a screen row tells which
// line landed there. The mark on each line makes it a paragraph of its own.
std::vector<std::string> numbered_lines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i) + P);
  return lines;
}

TEST_F(KeysTest, ScreenShowsRulerLineNumbersAndStatusLine) {
  tw->set.set_tab_stop(5, true);
  draw_editor_screen(*tw);
  EXPECT_EQ(m.text_at(3, 0, 2), "01");
  EXPECT_EQ(m.screen().at(3, 2).ch, 201);
  EXPECT_EQ(m.screen().at(3, 3).ch, 207);
  EXPECT_EQ(m.screen().at(3, 15).ch, 216);
  EXPECT_EQ(m.screen().at(3, 74).ch, 222);
  // Tab stop 5 appears at screen column 5 + 2 = 7.
  EXPECT_EQ(m.screen().at(3, 7).ch, 223);
  EXPECT_EQ(m.attr_at(3, 7), 0x02);
  EXPECT_EQ(m.text_at(23, 0, 2), "19");
  EXPECT_EQ(m.screen().at(23, 2).ch, 200);
  EXPECT_EQ(m.text_at(24, 0, 8), "MARGINS:");
  EXPECT_EQ(m.text_at(24, 12, 7), "Left-05");
  EXPECT_EQ(m.text_at(24, 20, 9), "Right-076");
  EXPECT_EQ(m.text_at(24, 40, 7), "F8-Help");
  EXPECT_EQ(m.text_at(24, 62, 13), "Page Size: 66");
  EXPECT_EQ(m.attr_at(24, 40), 0x02);
}

TEST_F(KeysTest, LineNumbersTakeThreeDigitsFurtherDown) {
  doc(numbered_lines(200));
  cursor(150, 1);
  EXPECT_EQ(m.text_at(3, 0, 3), "132");
  EXPECT_EQ(m.text_at(23, 0, 3), "150");
  EXPECT_EQ(m.text_at(22, 3, 9), "line 150" + P);
}

TEST_F(KeysTest, ArrowsAtTheEdges) {
  doc({"abc", "", "defgh"});
  run("{LEFT}{UP}");
  EXPECT_EQ(alerts(), 2u);
  cursor(3, 1);
  run("{LEFT}");
  EXPECT_EQ(tw->line(), 2);
  EXPECT_EQ(tw->column(), 1);  // an empty line: column 1
  // LEFT from column 1 goes to the last character of the line before, here the c in column 3, not
  // to the place after it.
  run("{LEFT}");
  EXPECT_EQ(tw->line(), 1);
  EXPECT_EQ(tw->column(), 3);
  cursor(1, 72);
  run("{RIGHT}");
  EXPECT_EQ(tw->line(), 2);
  EXPECT_EQ(tw->column(), 1);
  run("{CTL+RIGHT}");
  cursor(3, 3);
  run("{CTL+RIGHT}");
  EXPECT_EQ(tw->column(), 5);
  run("{CTL+LEFT}");
  EXPECT_EQ(tw->column(), 1);
}

TEST_F(KeysTest, MovingDownScrollsTheWindowByOneLine) {
  doc(numbered_lines(30));
  cursor(19, 1);
  run("{DOWN}");
  EXPECT_EQ(tw->top(), 2);
  EXPECT_EQ(m.text_at(22, 3, 8), "line 20" + P);
  EXPECT_EQ(m.text_at(4, 3, 7), "line 2" + P);
  EXPECT_EQ(m.text_at(3, 0, 2), "02");
  run("{HOME}");
  EXPECT_EQ(tw->top(), 1);
  EXPECT_EQ(tw->line(), 1);
  run("{END}");
  EXPECT_EQ(tw->line(), 30);
  EXPECT_EQ(tw->top(), 20);
}

TEST_F(KeysTest, ParagraphStartAndEnd) {
  doc({"one", "two", "three" + P, "four", "five" + P});
  cursor(3, 4);
  run("{CTL+PGUP}");
  EXPECT_EQ(tw->line(), 1);
  EXPECT_EQ(tw->column(), 1);
  run("{CTL+PGUP}");
  EXPECT_EQ(alerts(), 1u);
  cursor(5, 2);
  run("{CTL+PGUP}");
  EXPECT_EQ(tw->line(), 4);
  run("{CTL+PGDN}");
  EXPECT_EQ(tw->line(), 5);
  EXPECT_EQ(tw->column(), 5);
}

TEST_F(KeysTest, PageDownNearTheEndStopsAtTopLine382) {
  doc(numbered_lines(390));
  cursor(375, 1);
  // Set after the cursor helper, which would leave the top at 375 - 18 = 357. A page is 19 lines,
  // as PGUP shows below with 382 - 19 = 363, so a whole page down from 370 would give 389, past
  // the limit of 382.
  tw->top() = 370;
  run("{PGDN}");
  EXPECT_EQ(tw->top(), 382);
  EXPECT_EQ(tw->line(), 390);
  EXPECT_EQ(m.text_at(1, 20, 46), "AT END OF WORK SPACE-SERVICES TO SAVE OR PRINT");
  EXPECT_EQ(m.text_at(23, 0, 3), "400");
  run("{UP}");
  EXPECT_EQ(m.text_at(1, 20, 6), "      ");
  run("{PGUP}");
  EXPECT_EQ(tw->top(), 363);
}

TEST_F(KeysTest, PageDownOnAShortDocumentStaysOnIt) {
  doc(numbered_lines(5));
  run("{PGDN}");
  EXPECT_EQ(tw->top(), 1);
  EXPECT_EQ(tw->line(), 5);
}

TEST_F(KeysTest, Line390IsTheEndOfTheWorkSpace) {
  doc(numbered_lines(390));
  cursor(390, 1);
  run("{DOWN}");
  EXPECT_EQ(alerts(), 1u);
  EXPECT_EQ(tw->line(), 390);
  EXPECT_EQ(m.text_at(1, 20, 20), "AT END OF WORK SPACE");
  // ENTER in the middle of a line needs a line the work space does not have: nothing is lost.
  cursor(200, 3);
  run("{ENTER}");
  EXPECT_EQ(line(200), "line 200" + P);
  EXPECT_EQ(line(390), "line 390" + P);
  EXPECT_EQ(tw->last(), 390);
}

TEST_F(KeysTest, EscAsksBeforeLeaving) {
  EXPECT_FALSE(run("{ESC}"));
  EXPECT_EQ(m.text_at(1, 20, 33), "HAVE YOU SAVED YOUR WORK TO DISK?");
  EXPECT_EQ(m.text_at(2, 20, 32), "PLEASE CONFIRM-EXIT TYPEWRITER? ");
  EXPECT_EQ(m.count_tones(ToneUse::Buzz), 1u);
}

TEST_F(KeysTest, EscThenNoChangesNothing) {
  doc({"abc", "def"});
  cursor(2, 2);
  // After NO the loop waits for more keys and the script runs out, hence false; YES further down
  // lets the loop return, hence true.
  EXPECT_FALSE(run("{ESC}N"));
  EXPECT_EQ(line(1), "abc");
  EXPECT_EQ(line(2), "def");
  EXPECT_EQ(tw->line(), 2);
  EXPECT_EQ(tw->column(), 2);
  EXPECT_EQ(m.text_at(1, 20, 10), std::string(10, ' '));
  EXPECT_TRUE(run("{ESC}Y"));
}

TEST_F(KeysTest, NewEmptiesTheDocumentAndResetsTheSettings) {
  doc({"abc"});
  tw->set.left_margin = 12;
  tw->set.set_tab_stop(3, true);
  // The script holds no answer key: ALT+F9 takes effect without a question.
  run("{ALT+F9}");
  EXPECT_EQ(line(1), "");
  EXPECT_EQ(tw->set.left_margin, 5);
  EXPECT_FALSE(tw->set.tab_stop(3));
  EXPECT_EQ(m.text_at(4, 3, 3), "   ");
}

TEST_F(KeysTest, HelpScreen) {
  run("{F8}");
  EXPECT_EQ(m.text_at(1, 9, 13), "TEXT CONTROLS");
  EXPECT_EQ(m.text_at(3, 49, 20), "ALT+F2  - [Nameline]");
  EXPECT_EQ(m.text_at(24, 19, 8), "PRESS F8");
}

TEST_F(KeysTest, HelpScreenRefusesOtherKeysAndF8GoesBack) {
  doc({"abc"});
  run("{F8}x{F8}");
  EXPECT_EQ(alerts(), 1u);
  EXPECT_EQ(line(1), "abc");
  EXPECT_EQ(m.text_at(4, 3, 3), "abc");
  EXPECT_EQ(m.text_at(24, 0, 8), "MARGINS:");
}

TEST_F(KeysTest, KeysWithoutAMeaningAlert) {
  run("{F3}{F4}{CTL+F3}{CTL+F4}");
  EXPECT_EQ(alerts(), 4u);
}

}  // namespace
}  // namespace qs::typewriter

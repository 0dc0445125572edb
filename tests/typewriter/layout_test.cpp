#include "typewriter_fixture.h"
#include "typewriter/justify.h"

namespace qs::typewriter {
namespace {

using test_support::P;
using test_support::TypewriterTest;

using LayoutTest = TypewriterTest;

TEST_F(LayoutTest, LeftMarginKeepsTheLineWidth) {
  run("{F1}");
  EXPECT_EQ(m.text_at(0, 20, 22), "LEFT MARGIN=05 [0..99]");
  EXPECT_EQ(m.attr_at(0, 32), 0x02);
  run("{ESC}");
  run("{F1}10{ENTER}");
  EXPECT_EQ(tw->set.left_margin, 10);
  // The right margin moves along with the left: 81 - 10 + 1 gives the same 72 columns as 76 - 5 +
  // 1.
  EXPECT_EQ(tw->set.right_margin, 81);
  EXPECT_EQ(tw->width(), 72);
  EXPECT_EQ(m.text_at(24, 12, 7), "Left-10");
  EXPECT_EQ(m.text_at(24, 20, 9), "Right-081");
  EXPECT_EQ(m.text_at(0, 20, 14), std::string(14, ' '));
}

TEST_F(LayoutTest, EscInAPromptChangesNothing) {
  run("{F1}33{ESC}{ALT+F1}44{ESC}");
  EXPECT_EQ(tw->set.left_margin, 5);
  EXPECT_EQ(tw->set.page_length, 66);
}

TEST_F(LayoutTest, RightMarginBoundsAndRewrap) {
  run("{CTL+F1}");
  EXPECT_EQ(m.text_at(0, 20, 27), "RIGHT MARGIN=076 [030..076]");
  run("{ESC}");
  std::string words = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj";
  doc({words + P, "next" + P});
  // 29 and 77 lie outside 30..76: each is refused with the alert and the field edited again.
  run("{CTL+F1}029{ENTER}077{ENTER}030{ENTER}");
  EXPECT_EQ(alerts(), 2u);
  EXPECT_EQ(tw->set.right_margin, 30);
  EXPECT_EQ(tw->width(), 26);
  EXPECT_EQ(line(1), "aaaa bbbb cccc dddd eeee");
  EXPECT_EQ(line(2), "ffff gggg hhhh iiii jjjj" + P);
  EXPECT_EQ(line(3), "next" + P);
  EXPECT_EQ(tw->last(), 3);
  EXPECT_EQ(m.screen().at(3, 28).ch, 222);
  EXPECT_EQ(m.screen().at(3, 29).ch, 205);
  // Back to the full width: the paragraph joins up again.
  run("{CTL+F1}076{ENTER}");
  EXPECT_EQ(line(1), words + P);
  EXPECT_EQ(line(2), "next" + P);
}

// A right margin that shortens the document moves the cursor with its text: it stays on the word
// it stood on (or just after the text), at its row of the window, and typing goes on there.
TEST_F(LayoutTest, RightMarginChangeKeepsTheCursorOnItsText) {
  // 98 lines of nine words at a width of 46.
  std::vector<std::string> lines;
  for (int i = 1; i <= 882; ++i) {
    if (i % 9 == 1) lines.emplace_back();
    lines.back() += (i % 9 == 1 ? "w" : " w") + std::to_string(1000 + i).substr(1);
  }
  lines.back() += P;
  doc(lines);
  run("{CTL+F1}050{ENTER}");
  ASSERT_EQ(tw->last(), 98);

  const std::pair<const char*, std::string> places[] = {
      {"End of the document: on the paragraph mark", "{END}"},
      {"on a word near the end", "{END}{UP}{UP}{CTL+LEFT}"},
      {"on a word near the top", "{DOWN}{DOWN}{CTL+RIGHT}"},
      {"on the blank between two words", "{DOWN}{RIGHT}{RIGHT}{RIGHT}{RIGHT}"},
  };
  for (const auto& [what, keys] : places) {
    SCOPED_TRACE(what);
    run("{CTL+F1}050{ENTER}{HOME}" + keys);
    const int row = tw->line() - tw->top();
    std::string before = line(tw->line()).substr(static_cast<std::size_t>(tw->column() - 1));
    before = before.substr(before.find_first_not_of(' '), 4);
    run("{CTL+F1}076{ENTER}");
    EXPECT_EQ(tw->last(), 63);
    EXPECT_EQ(tw->line() - tw->top(), std::min(row, tw->line() - 1));
    EXPECT_EQ(line(tw->line()).substr(static_cast<std::size_t>(tw->column() - 1), 4).substr(0, before.size()), before);
    EXPECT_EQ(m.screen().cursor_row(), 4 + tw->line() - tw->top());
  }
  // The next letter typed lands by the text, not after empty lines.
  run("{CTL+F1}050{ENTER}{HOME}{END}{CTL+F1}076{ENTER}Z");
  EXPECT_EQ(tw->last(), 63);
  EXPECT_EQ(line(63).substr(line(63).size() - 6), "w882Z" + P);
}

// From line 100 on the top line's number takes the ruler's corner: a new right margin draws the
// ruler again, and the number must still stand in full.
TEST_F(LayoutTest, TopLineNumberStaysAfterARightMarginChange) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 130; ++i) lines.push_back("line " + std::to_string(i) + P);
  doc(lines);
  cursor(120, 1);
  // 120 - 18 = 102. The checks below depend on a top line with three digits, so the test stops
  // here if the window stands elsewhere.
  ASSERT_EQ(tw->top(), 102);
  run("{CTL+F1}070{ENTER}");
  EXPECT_EQ(m.text_at(3, 0, 3), "102");
  EXPECT_EQ(m.text_at(23, 0, 3), "120");
  EXPECT_EQ(m.screen().at(3, 3).ch, 207);
  // Back at the top the corner comes back after two digits.
  run("{HOME}");
  EXPECT_EQ(m.text_at(3, 0, 2), "01");
  EXPECT_EQ(m.screen().at(3, 2).ch, 201);
}

TEST_F(LayoutTest, PageLengthRange) {
  struct Case {
    const char* typed;
    int stored;
    std::size_t alerts;
  } cases[] = {{"2", 66, 1}, {"0", 66, 1}, {"3", 3, 0}, {"99", 99, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Set back for each case, so that 66 afterwards proves a refusal rather than a value left from
    // the case before. The tones are cleared too, as the alert count would otherwise add up over
    // the cases.
    tw->set.page_length = 66;
    m.clear_tones();
    // A refused value stays in the field; ESC then leaves the setting as it was.
    run(std::string("{ALT+F1}") + c.typed + "{ENTER}{ESC}");
    EXPECT_EQ(tw->set.page_length, c.stored);
    EXPECT_EQ(alerts(), c.alerts);
  }
}

TEST_F(LayoutTest, PageLengthLeavesInsertModeOff) {
  run("{INS}{ALT+F1}50{ENTER}");
  EXPECT_EQ(tw->set.page_length, 50);
  EXPECT_FALSE(tw->insert_mode());
  // INS switches insert mode on again here, and the left margin prompt, unlike the page length
  // prompt, leaves it on.
  run("{INS}{F1}07{ENTER}");
  EXPECT_TRUE(tw->insert_mode());
}

TEST_F(LayoutTest, TabSetAndClearOnTheRuler) {
  cursor(1, 13);
  run("{F2}");
  EXPECT_TRUE(tw->set.tab_stop(13));
  EXPECT_EQ(m.screen().at(3, 15).ch, 223);
  run("{CTL+F2}");
  EXPECT_FALSE(tw->set.tab_stop(13));
  EXPECT_EQ(m.screen().at(3, 15).ch, 216);
}

TEST_F(LayoutTest, JustifyJoinsWithSingleBlanksAndTwoAfterAFullStop) {
  doc({"The  quick brown", "fox jumps.", "Over the lazy dog:", "next line", "end" + P, "After" + P});
  cursor(2, 3);
  run("{F5}");
  EXPECT_EQ(line(1), "The quick brown fox jumps.  Over the lazy dog:");
  EXPECT_EQ(line(2), "next line end" + P);
  EXPECT_EQ(line(3), "After" + P);
  EXPECT_EQ(tw->last(), 3);
  EXPECT_EQ(tw->column(), 1);
}

TEST_F(LayoutTest, JustifyFillsToTheWidthAndStopsAtAPageMark) {
  std::string a(40, 'a'), b(20, 'b'), c(20, 'c');
  doc({a, b + " " + c, "tail [ff]", "after"});
  run("{F5}");
  EXPECT_EQ(line(1), a + " " + b);
  EXPECT_EQ(line(2), c + " tail [ff]");
  EXPECT_EQ(line(3), "after");
}

TEST_F(LayoutTest, TidyBlanks) {
  // True keeps the leading blanks and false drops them. Three blanks after the full stop become
  // two, while a single one in the next case stays single.
  EXPECT_EQ(tidy_blanks("  a   b.   c", true), "  a b.  c");
  EXPECT_EQ(tidy_blanks("  a   b. c", false), "a b. c");
  // Zero bytes count as blanks. The length 4 is given because the string would otherwise end at
  // the first zero.
  EXPECT_EQ(tidy_blanks(std::string("a\0\0b", 4), false), "a b");
}

TEST_F(LayoutTest, CenterPuts31BlanksBeforeTenCharacters) {
  doc({"   abcdefghij  "});
  run("{CTL+F5}");
  // The blanks around the text are dropped before centring: (72 - 10) / 2 = 31.
  EXPECT_EQ(line(1), std::string(31, ' ') + "abcdefghij");
  EXPECT_EQ(m.text_at(4, 34, 10), "abcdefghij");
  doc({std::string(72, 'x')});
  run("{CTL+F5}");
  EXPECT_EQ(line(1), std::string(72, 'x'));
}

TEST_F(LayoutTest, PageMarkInOverwriteModeReplacesFourCharactersAndSplits) {
  doc({"abcdefghijkl"});
  cursor(1, 5);
  run("{F7}");
  EXPECT_EQ(line(1), "abcd[ff]" + P);
  EXPECT_EQ(line(2), "ijkl");
  EXPECT_EQ(tw->line(), 2);
}

}  // namespace
}  // namespace qs::typewriter

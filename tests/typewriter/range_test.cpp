/*
 * Checks erasing and moving a marked range. F6 or CTL+F6 starts the range at the cursor, the
 * arrows extend it and ENTER accepts it; a move then asks for a destination in the same way. A
 * refused or escaped command has to leave the document as it was.
 */
#include "typewriter_fixture.h"

namespace qs::typewriter {
namespace {

using test_support::P;
using test_support::TypewriterTest;

using RangeTest = TypewriterTest;

TEST_F(RangeTest, MarkedTextIsHighlighted) {
  doc({"hello big world"});
  cursor(1, 7);
  run("{F6}{RIGHT*3}");
  EXPECT_EQ(m.text_at(0, 20, 10), "ERASE TEXT");
  EXPECT_EQ(m.text_at(1, 20, 30), "USE ARROW KEYS TO DEFINE RANGE");
  // Both ends belong to the range: three steps from column 7 mark the four columns 7 to 10, at
  // screen columns 9 to 12.
  for (int c = 7; c <= 10; ++c) EXPECT_EQ(m.attr_at(4, c + 2), 0x02) << c;
  EXPECT_EQ(m.attr_at(4, 8), 0x06);
  EXPECT_EQ(m.attr_at(4, 13), 0x06);
}

TEST_F(RangeTest, EraseWithinALine) {
  doc({"hello big world"});
  cursor(1, 7);
  run("{F6}{RIGHT*3}{ENTER}");
  EXPECT_EQ(line(1), "hello world");
  EXPECT_EQ(tw->column(), 1);
  EXPECT_EQ(m.text_at(0, 20, 10), std::string(10, ' '));
  // The shorter line must be followed by blanks, or the end of the old text would stay on the
  // screen.
  EXPECT_EQ(m.text_at(4, 3, 15), "hello world    ");
}

TEST_F(RangeTest, EraseOverLinesJoinsWhatIsLeft) {
  doc({"abc def", "ghi", "jkl mno" + P, "after" + P});
  cursor(1, 5);
  run("{F6}{DOWN}{DOWN}{LEFT}{ENTER}");
  EXPECT_EQ(line(1), "abc mno" + P);
  EXPECT_EQ(line(2), "after" + P);
  EXPECT_EQ(tw->last(), 2);
}

TEST_F(RangeTest, EscapedEraseLeavesEverything) {
  doc({"abc def"});
  cursor(1, 3);
  run("{F6}{RIGHT*2}{ESC}");
  EXPECT_EQ(line(1), "abc def");
  EXPECT_EQ(tw->column(), 3);
  EXPECT_EQ(m.attr_at(4, 6), 0x06);
}

TEST_F(RangeTest, MoveToAnotherParagraph) {
  doc({"alpha beta" + P, "gamma" + P});
  run("{CTL+F6}{RIGHT*5}{ENTER}{DOWN}{LEFT*5}{ENTER}");
  EXPECT_EQ(line(1), "beta" + P);
  EXPECT_EQ(line(2), "alpha gamma" + P);
  EXPECT_EQ(tw->last(), 2);
}

TEST_F(RangeTest, MoveIntoItselfIsRefusedAndAskedAgain) {
  doc({"alpha beta" + P});
  // LEFT puts the destination in column 5, inside the range of columns 1 to 6.
  run("{CTL+F6}{RIGHT*5}{ENTER}{LEFT}{ENTER}");
  EXPECT_EQ(alerts(), 1u);
  EXPECT_EQ(m.text_at(1, 20, 42), "USE ARROW KEYS TO DEFINE DESTINATION POINT");
  run("{ESC}");
  EXPECT_EQ(line(1), "alpha beta" + P);
}

TEST_F(RangeTest, MoveLargerThanTheFreeRecordsIsRefused) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 390; ++i) lines.push_back("line " + std::to_string(i) + P);
  doc(lines);
  run("{CTL+F6}{DOWN*10}{ENTER}{DOWN}{ENTER}");
  EXPECT_EQ(alerts(), 1u);
  EXPECT_EQ(line(1), "line 1" + P);
  EXPECT_EQ(line(12), "line 12" + P);
  EXPECT_EQ(tw->last(), 390);
}

}  // namespace
}  // namespace qs::typewriter

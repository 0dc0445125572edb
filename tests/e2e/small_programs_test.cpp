// The letter puzzle game and the drawing show in a real 80 x 25 terminal: LETRSWAP's 40-column
// screens drawn two terminal columns a cell (the title bands, a puzzle page's frame, strips and
// arrows, a slide), its hand-over to the menu command; WONDERS from its title picture through
// the graphics scenes in braille to "THE END", then ending by itself when no menu command is set.
#include <gtest/gtest.h>

#include <cstdint>
#include <chrono>
#include <string>
#include <thread>

#include "e2e/terminal_session.h"
#include "platform/font8x8.h"
#include "support/temp_dir.h"

namespace qs::e2e {
namespace {

// 40-column cell (row, column counted from 1 as the game counts them) on the terminal: row - 1,
// and two terminal columns from 2 (column - 1).
int term_col(int col40) { return 2 * (col40 - 1); }

// A text of the 40-column screen as the terminal shows it: a blank after each character, line
// characters running on through the second column.
std::string wide(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += c;
    out += ' ';
  }
  return out;
}

TEST(LetrswapTerminal, TitleScreenAPuzzlePageASlideAndTheHandOver) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  TerminalSession t("letrswap");
  // The menu command leaves a mark, so the hand-over is seen.
  ASSERT_TRUE(t.start(dir.path(), {bin("letrswap")},
                      {{"QUILLSET_SOUND", "off"}, {"QUILLSET_RETURN", "echo menu > RETURNED"}}));

  // Title: "LETTER SWAP" at row 5, column 15; the prompt at row 14, column 3; the red band's edge
  // at column 1 around the cleared inner part.
  ASSERT_TRUE(t.wait_for_at(4, term_col(15), wide("LETTER SWAP"))) << t.dump();
  EXPECT_EQ(cells(t.row(13), term_col(3), 74), wide("ENTER 1 FOR PUZZLE 1, 2 FOR PUZZLE 2,"));
  EXPECT_NE(t.styled_row(1).find("\x1b[41m"), std::string::npos) << "no red band: " << t.styled_row(1);
  t.keys("x");  // an other key is ignored
  t.keys("1");

  // Puzzle 1, page 1: the title, the frame's top, the column's letters O, V, M, E in cells 3 to
  // 6 (rows 10, 12, 14, 16, column 29), the arrows under row cells 1 and 4, the help text.
  ASSERT_TRUE(t.wait_for_at(0, term_col(2), wide("Letter Swap"))) << t.dump();
  EXPECT_EQ(cells(t.row(3), term_col(27), 10), "╔═══════╗ ");
  const int mid = term_col(29);
  EXPECT_EQ(cells(t.row(9), mid, 1) + cells(t.row(11), mid, 1) + cells(t.row(13), mid, 1) + cells(t.row(15), mid, 1),
            "OVME");
  EXPECT_EQ(cells(t.row(8), term_col(28), 6), "┌───┐ ");  // cell 3's top, with nothing above it
  EXPECT_EQ(cells(t.row(20), term_col(17), 14), "↑           ↑ ");
  EXPECT_EQ(cells(t.row(8), term_col(7), 36), wide("Shift  all of  the"));
  EXPECT_EQ(cells(t.row(6), term_col(10), 20), wide(" Puzzle 1 "));

  // Up slides the column: the letters stand in cells 2 to 5, cell 6 is empty.
  t.keys("Up");
  ASSERT_TRUE(t.wait_for_at(7, mid, "O")) << t.dump();
  EXPECT_EQ(cells(t.row(6), term_col(28), 6), "┌───┐ ");
  EXPECT_EQ(cells(t.row(13), mid, 1), "E");
  EXPECT_EQ(cells(t.row(15), mid, 1), " ");

  // ESC back to the title, ESC there hands over to the menu command.
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_at(4, term_col(15), wide("LETTER SWAP"))) << t.dump();
  t.keys("Escape");
  EXPECT_EQ(t.wait_exit(), 0) << t.dump();
  const auto mark = qs::test::read_file(dir.file("RETURNED"));
  EXPECT_EQ(std::string(mark.begin(), mark.end()), "menu\n");
}

// "THE END" at text row 22, column 17 of the 320 x 200 screen as braille: each terminal cell
// shows 4 x 8 points of it in a 2 x 4 grid of dots, a dot lit when one of its 2 x 2 points is.
std::string the_end_in_braille() {
  const std::string text = "THE END";
  std::string out;
  for (int c = 0; c < 14; ++c) {
    const auto glyph = font8x8::glyph(static_cast<std::uint8_t>(text[static_cast<std::size_t>(c / 2)]));
    static constexpr std::uint8_t kDot[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
    std::uint8_t bits = 0;
    for (int i = 0; i < 2; ++i) {
      for (int j = 0; j < 4; ++j) {
        bool lit = false;
        for (int y = 2 * j; y < 2 * j + 2; ++y) {
          for (int x = (c % 2) * 4 + 2 * i; x < (c % 2) * 4 + 2 * i + 2; ++x) {
            lit = lit || (glyph[static_cast<std::size_t>(y)] >> (7 - x) & 1);
          }
        }
        if (lit) bits |= kDot[i][j];
      }
    }
    const char32_t cp = bits ? 0x2800 + bits : U' ';
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

TEST(WondersTerminal, PlaysFromTheTitlePictureToTheEnd) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  TerminalSession t("wonders");
  // No QUILLSET_RETURN: the show just ends. The machine runs eight times the PC's pace: the
  // whole show, fixed pauses and all, takes about two minutes at its own (the headless tests
  // play it so), a quarter of a minute here.
  ASSERT_TRUE(t.start(dir.path(), {bin("wonders")},
                      {{"QUILLSET_SOUND", "off"}, {"QUILLSET_SYSDIR", std::string(QUILLSET_SOURCE_DIR) + "/data"},
                       {"QUILLSET_TIME_SCALE", "8"}}));
  // The title picture of wonders.bld from the system directory, in the 80-column text mode.
  ASSERT_TRUE(t.wait_for("A CARTOON IN SEVENTEEN SCENES")) << t.dump();
  // The scenes in braille.
  ASSERT_TRUE(t.wait_for("\u2824\u2824\u2824\u2824", 60)) << t.dump();
  ASSERT_TRUE(t.wait_for_at(21, 32, the_end_in_braille(), 240)) << t.dump();
  EXPECT_EQ(t.wait_exit(30), 0) << t.dump();
}

// Keys typed during the show change nothing; CTL+C ends it at once, in the title as in the
// scenes, with the interrupt's exit status and without the outside menu program (set here to
// one that would leave a file behind). The status is written by the shell that ran the show.
TEST(WondersTerminal, CtlCEndsTheShowAndOtherKeysDoNot) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  for (const bool in_scenes : {false, true}) {
    SCOPED_TRACE(in_scenes ? "in the scenes" : "in the title");
    qs::test::TempDir dir;
    TerminalSession t("wonders-break");
    const std::string command = "env -i PATH=/usr/bin:/bin TERM=xterm LC_ALL=C.UTF-8 QUILLSET_SOUND=off QUILLSET_SYSDIR='" +
                                std::string(QUILLSET_SOURCE_DIR) + "/data' QUILLSET_RETURN='touch RETURNED' '" +
                                bin("wonders") + "'; echo $? > STATUS; sleep 60";
    ASSERT_TRUE(t.run(dir.path(), command));
    ASSERT_TRUE(t.wait_for("A CARTOON IN SEVENTEEN SCENES")) << t.dump();
    t.text("x");
    t.keys("Enter");
    if (in_scenes) ASSERT_TRUE(t.wait_for("\u2824\u2824\u2824\u2824", 60)) << t.dump();
    else EXPECT_TRUE(t.wait_for("A CARTOON IN SEVENTEEN SCENES", 1)) << t.dump();
    t.keys("C-c");
    for (int i = 0; i < 100 && !qs::test::file_exists(dir.file("STATUS")); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(qs::test::file_exists(dir.file("STATUS"))) << t.dump();
    const auto status = qs::test::read_file(dir.file("STATUS"));
    EXPECT_EQ(std::string(status.begin(), status.end()), "130\n");
    EXPECT_FALSE(qs::test::file_exists(dir.file("RETURNED")));
  }
}

}  // namespace
}  // namespace qs::e2e

#include "letrswap/letrswap.h"

#include <gtest/gtest.h>

#include <vector>

#include "letrswap/board.h"
#include "vocabulary/chain_exit.h"
#include "vocabulary/cp437.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs::letrswap {
namespace {

// Key scripts that build each word at the left of its row, and the answer on the answer page.
struct PlayThrough {
  const char* choose;
  const char* pages[4];
  const char* collected;   // the column of the answer page, top to bottom from cell 2
  char crossing;           // what the answer page shows where the strips cross
  const char* answer_keys;
  const char* answer;
};

const PlayThrough kPlays[] = {
    {"1",
     {"{DOWN}{DOWN}{LEFT}{LEFT}{DOWN}{RIGHT}{DOWN}{LEFT}{LEFT}{UP}{LEFT}{LEFT}{LEFT}",
      "{DOWN}{LEFT}{DOWN}{LEFT}{DOWN}{RIGHT}{DOWN}{LEFT}{LEFT}{UP}{LEFT}{LEFT}{LEFT}",
      "{DOWN}{DOWN}{LEFT}{DOWN}{LEFT}{DOWN}{LEFT}{DOWN}{LEFT}{UP}{LEFT}{LEFT}",
      "{DOWN}{DOWN}{LEFT}{DOWN}{LEFT}{UP}{LEFT}{DOWN}{DOWN}{LEFT}{LEFT}{LEFT}"},
     "MEMOD",
     ' ',
     "{DOWN}{DOWN}{RIGHT}{DOWN}{LEFT}{LEFT}{UP}{LEFT}{DOWN}{DOWN}{LEFT}{DOWN}{LEFT}{LEFT}",
     "MODEM"},
    {"2",
     {"{DOWN}{DOWN}{LEFT}{DOWN}{LEFT}{DOWN}{LEFT}{UP}{LEFT}{LEFT}{LEFT}",
      "{DOWN}{DOWN}{RIGHT}{DOWN}{LEFT}{LEFT}{UP}{RIGHT}{DOWN}{DOWN}{LEFT}{LEFT}{UP}{LEFT}{LEFT}{LEFT}",
      "{DOWN}{DOWN}{LEFT}{DOWN}{LEFT}{LEFT}{DOWN}{RIGHT}{DOWN}{LEFT}{LEFT}{UP}{LEFT}{LEFT}",
      "{DOWN}{DOWN}{LEFT}{DOWN}{LEFT}{UP}{RIGHT}{DOWN}{DOWN}{LEFT}{LEFT}{DOWN}{LEFT}{UP}{LEFT}{LEFT}"},
     "LOCOSNE",
     'N',
     "{UP}{LEFT}{DOWN}{LEFT}{DOWN}{LEFT}{DOWN}{DOWN}{RIGHT}{UP}{UP}{LEFT}{DOWN}{RIGHT}{RIGHT}{UP}{UP}{RIGHT}"
     "{DOWN}{LEFT}{LEFT}{DOWN}{LEFT}{DOWN}{LEFT}{DOWN}{LEFT}{DOWN}{LEFT}{UP}",
     "CONSOLE"},
};

std::string words_script(const PlayThrough& p) {
  std::string s = p.choose;
  for (const char* page : p.pages) s += std::string(page) + "{PGDN}";
  return s;
}

// Runs the game until the script is used up (the game then waits for a key) or it ends.
struct GameRun {
  test::TempDir dir;
  mutable HeadlessMachine m{dir.path()};
  bool ended = false;
  int code = -1;
  explicit GameRun(const std::string& script) {
    m.set_idle_limit_seconds(30);  // longer than the tune
    m.type(script);
    try {
      code = run_letrswap(m, 0);
      ended = true;
    } catch (const KeysExhausted&) {
    }
  }
  std::vector<Cell> cells() const {
    std::vector<Cell> out;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 40; ++c) out.push_back(m.screen().at(r, c));
    return out;
  }
  // Screen text with rows and columns counted from 1.
  std::string at(int row, int col, int len) const { return m.text_at(row - 1, col - 1, len); }
  char ch(int row, int col) const { return static_cast<char>(m.screen().at(row - 1, col - 1).ch); }
  std::uint8_t attr(int row, int col) const { return m.attr_at(row - 1, col - 1); }
};

std::string cp(const char* utf8) { return cp437::from_utf8(utf8); }

TEST(LetrswapTitle, ShowsItsBandsAndLeavesForTheMenuOnEscape) {
  GameRun run("x{UP}{ESC}");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.m.returns_started(), 1);
  EXPECT_EQ(run.m.video_mode(), video::kText40Colour);
  EXPECT_TRUE(run.m.tones().empty());  // the title screen ignores other keys silently

  GameRun title("");
  EXPECT_EQ(title.at(5, 15, 11), "LETTER SWAP");
  EXPECT_EQ(title.attr(5, 15), 0x0F);
  EXPECT_EQ(title.at(14, 3, 37), "ENTER 1 FOR PUZZLE 1, 2 FOR PUZZLE 2,");
  EXPECT_EQ(title.attr(14, 3), 0x0E);
  EXPECT_EQ(title.attr(1, 1), 0x40);   // red band
  EXPECT_EQ(title.attr(11, 40), 0x40);
  EXPECT_EQ(title.attr(2, 1), 0x40);   // its edge around the cleared inside
  EXPECT_EQ(title.attr(2, 2), 0x07);
  EXPECT_EQ(title.attr(10, 39), 0x07);
  EXPECT_EQ(title.attr(19, 1), 0x30);  // cyan band
  EXPECT_EQ(title.attr(22, 40), 0x30);
  EXPECT_EQ(title.m.screen().cursor_row(), 15);
  EXPECT_EQ(title.m.screen().cursor_col(), 0);
  EXPECT_TRUE(title.m.screen().cursor_visible());
}

TEST(LetrswapPuzzle, StartsWithTheStaticScreenAndPageOne) {
  GameRun run("1");
  EXPECT_EQ(run.at(1, 2, 11), "Letter Swap");
  EXPECT_EQ(run.at(3, 2, 5), "`ESC'");
  EXPECT_EQ(run.at(5, 34, 6), "`PgUp'");
  EXPECT_EQ(run.at(22, 34, 6), "`PgDn'");
  EXPECT_EQ(run.at(7, 10, 10), " Puzzle 1 ");
  EXPECT_EQ(run.attr(7, 10), 0x21);
  EXPECT_EQ(run.at(9, 7, 18), "Shift  all of  the");
  EXPECT_EQ(run.attr(9, 7), 0x03);
  EXPECT_EQ(run.at(16, 15, 13), cp("╔═══════════╝"));
  EXPECT_EQ(run.at(16, 31, 3), cp("╚═╗"));
  EXPECT_EQ(run.at(20, 15, 13), cp("╚═══════════╗"));
  EXPECT_EQ(run.at(20, 31, 3), cp("╔═╝"));
  EXPECT_EQ(run.at(4, 27, 5), cp("╔═══╗"));
  EXPECT_EQ(run.at(22, 27, 5), cp("╚═══╝"));
  EXPECT_EQ(run.attr(4, 27), 0x6C);
  EXPECT_EQ(run.at(2, 28, 3), cp("│\x18│"));
  EXPECT_EQ(run.at(18, 12, 3), cp("│\x1B│"));
  EXPECT_EQ(run.at(18, 34, 3), cp("│\x1A│"));
  EXPECT_EQ(run.at(24, 28, 3), cp("│\x19│"));
  // Page 1's marks: positions 1 and 4 of word 1.
  EXPECT_EQ(run.at(21, 17, 10), cp("↑     ↑   "));
  EXPECT_EQ(run.attr(21, 17), 0x05);
  EXPECT_FALSE(run.m.screen().cursor_visible());
}

TEST(LetrswapPuzzle, BothPuzzlesPlayThroughToTheirAnswers) {
  for (const auto& p : kPlays) {
    SCOPED_TRACE(p.answer);
    {
      // At the answer page: the collected letters stand in the column from cell 2 down.
      GameRun run(words_script(p));
      std::string column;
      int len = static_cast<int>(std::string(p.collected).size());
      for (int cell = 2; cell < 2 + len; ++cell) column += run.ch(2 * cell + 4, 29);
      EXPECT_EQ(column, p.collected);
      EXPECT_EQ(run.ch(18, 29), p.crossing);
      EXPECT_EQ(run.at(9, 7, 18), "Puzzle:           ");
      EXPECT_EQ(run.at(8, 7, 1), " ");
    }
    GameRun run(words_script(p) + p.answer_keys);
    std::string row;
    for (char c : std::string(p.answer)) {
      (void)c;
      row += run.ch(18, 17 + 2 * static_cast<int>(row.size()));
    }
    EXPECT_EQ(row, p.answer);
    EXPECT_EQ(run.at(8, 7, 27), cp("╔═════════════════════════╗"));
    EXPECT_EQ(run.at(9, 7, 27), cp("║      Beautiful !!!      ║"));
    EXPECT_EQ(run.at(10, 7, 27), cp("║ You solved LETTER SWAP! ║"));
    EXPECT_EQ(run.at(11, 7, 27), cp("╚═════════════════════════╝"));
    EXPECT_EQ(run.attr(8, 7), 0x0F);
    // The tune: the same six-note phrase in octaves 2, 3 and 4.
    ASSERT_EQ(run.m.count_tones(ToneUse::Music), 18u);
    EXPECT_EQ(run.m.tones().front().hertz, 65u);  // C2
    EXPECT_EQ(run.m.tones().back().hertz, 392u);  // G4
  }
}

TEST(LetrswapPuzzle, WordRowsFeedTheAnswerOnlyAtThePageChange) {
  // Page 1 left with MOVE at the left: its marks collect M and E, the others stay "?".
  GameRun run(std::string("1") + kPlays[0].pages[0] + "{END}");
  std::string column;
  for (int cell = 2; cell <= 6; ++cell) column += run.ch(2 * cell + 4, 29);
  EXPECT_EQ(column, "ME???");
  // Changing page 1 again shows on the answer page only after the next page change.
  GameRun changed(std::string("1") + kPlays[0].pages[0] + "{END}{HOME}{RIGHT}{END}");
  column.clear();
  for (int cell = 2; cell <= 6; ++cell) column += changed.ch(2 * cell + 4, 29);
  EXPECT_EQ(column, "?V???");  // MOVE moved right: cell 1 empty, cell 4 V
}

TEST(LetrswapPuzzle, AnEmptyMarkedCellShowsAQuestionMarkAndNeverWins) {
  GameRun run("1{END}");
  for (int cell = 2; cell <= 6; ++cell) EXPECT_EQ(run.ch(2 * cell + 4, 29), '?') << cell;
  EXPECT_EQ(run.at(10, 7, 18), "A   communications");
  GameRun moved("1{END}{DOWN}{LEFT}{DOWN}{LEFT}{DOWN}{LEFT}{DOWN}{LEFT}{DOWN}{LEFT}{LEFT}{LEFT}{LEFT}");
  EXPECT_EQ(moved.at(18, 17, 9), cp("?│?│?│?│?"));
  EXPECT_EQ(moved.m.count_tones(ToneUse::Music), 0u);
}

TEST(LetrswapPuzzle, OnceSolvedMovesAndPagesDoNothingButKeysBeepAndEscapeLeaves) {
  const auto& p = kPlays[0];
  std::string solved = words_script(p) + p.answer_keys;
  GameRun before(solved);
  GameRun after(solved + "{UP}{LEFT}{RIGHT}{DOWN}{HOME}{PGUP}{END}x");
  EXPECT_EQ(before.cells(), after.cells());
  EXPECT_EQ(after.m.count_tones(ToneUse::Alert), before.m.count_tones(ToneUse::Alert) + 1);
  EXPECT_EQ(after.m.count_tones(ToneUse::Music), 18u);  // the tune is not played again

  GameRun left(solved + "{ESC}");
  EXPECT_EQ(left.at(5, 15, 11), "LETTER SWAP");
  GameRun again(solved + "{ESC}1");
  EXPECT_EQ(again.at(9, 7, 18), "Shift  all of  the");  // a puzzle starts from its stored data
  EXPECT_EQ(again.at(18, 17, 7), "       ");
  GameRun gone(solved + "{ESC}{ESC}");
  EXPECT_TRUE(gone.ended);
  EXPECT_EQ(gone.m.returns_started(), 1);
}

TEST(LetrswapPuzzle, PageKeysAtTheEndsChangeNothing) {
  struct Case {
    const char* base;
    const char* key;
  } cases[] = {{"1{DOWN}", "{PGUP}"}, {"1{END}{DOWN}", "{PGDN}"}, {"2{HOME}", "{PGUP}{F1}"}};
  for (const auto& c : cases) {
    GameRun before(c.base);
    GameRun after(std::string(c.base) + c.key);
    EXPECT_EQ(before.cells(), after.cells()) << c.base << c.key;
  }
}

TEST(LetrswapPuzzle, BordersAndJunctionsFollowTheOccupiedCells) {
  struct Case {
    const char* script;
    int row, col;
    const char* lines[3];  // three screen rows from (row, col)
  } cases[] = {
      // The column at the start: letters in cells 3 to 6, nothing at the crossing.
      {"1", 9, 28, {"┌─┐", "│O│", "├─┤"}},
      {"1", 15, 28, {"├─┤", "│E│", "└─┘"}},
      {"1", 5, 28, {"   ", "   ", "   "}},
      // A letter in row cell 6 and the column's cells 6 and 8 around an empty crossing.
      {"1{DOWN}{DOWN}{LEFT}", 17, 26, {"┌─┼─┘", "│M│  ", "└─┼─┐"}},
      // Letters side by side in the row give T-pieces.
      {"1{DOWN}{DOWN}{LEFT}{LEFT}{DOWN}{RIGHT}{DOWN}{LEFT}{LEFT}{UP}{LEFT}{LEFT}{LEFT}", 17, 16,
       {"┌─┬─┬─┬─┐", "│M│O│V│E│", "└─┴─┴─┴─┘"}},
      // A letter at the crossing and one below it in the column.
      {"1{DOWN}{DOWN}", 17, 26, {"  ├─┤", "  │M│", "  ├─┤"}},
  };
  for (const auto& c : cases) {
    GameRun run(c.script);
    for (int i = 0; i < 3; ++i) {
      std::string want = cp(c.lines[i]);
      EXPECT_EQ(run.at(c.row + i, c.col, static_cast<int>(want.size())), want) << c.script << " row " << c.row + i;
    }
  }
}

TEST(LetrswapBoard, SlidesMoveEverythingBehindTheFirstGap) {
  Board b;
  load_puzzle(b, puzzle(1));
  Page& p = b.pages[1];
  auto column = [&] { return std::string(p.column.cell.begin() + 1, p.column.cell.begin() + 9); };
  EXPECT_EQ(column(), "  OVME  ");
  slide(p, Slide::Up);  // the gap at the top closes by one
  EXPECT_EQ(column(), " OVME   ");
  slide(p, Slide::Up);
  slide(p, Slide::Up);  // already packed at the top: nothing moves
  EXPECT_EQ(column(), "OVME    ");
  slide(p, Slide::Down);
  slide(p, Slide::Down);
  slide(p, Slide::Down);
  EXPECT_EQ(column(), "   OVME ");
  EXPECT_EQ(p.row.cell[7], 'E');  // the crossing belongs to both strips
  slide(p, Slide::Right);
  EXPECT_EQ(p.row.cell[8], 'E');
  EXPECT_EQ(p.column.cell[7], ' ');  // and leaves both when the row moves it on
}

TEST(LetrswapBoard, TheWinTestLooksOnlyAtTheFirstLCells) {
  Board b;
  load_puzzle(b, puzzle(1));
  for (int w = 1; w <= 4; ++w) b.pages[static_cast<std::size_t>(w)].row = Strip{};
  // Rows MOVE, SOME, PHONE, DATA collect M, E, M, O, D.
  const char* rows[] = {"MOVE", "SOME", "PHONE", "DATA"};
  for (int w = 1; w <= 4; ++w)
    for (int i = 0; rows[w - 1][i]; ++i) b.pages[static_cast<std::size_t>(w)].row.cell[static_cast<std::size_t>(i + 1)] = static_cast<std::uint8_t>(rows[w - 1][i]);
  collect_letters(b, puzzle(1));
  EXPECT_EQ(std::string(b.collected.begin() + 1, b.collected.begin() + 6), "MEMOD");
  Strip& answer = b.pages[kAnswerPage].row;
  const std::uint8_t modem[] = {1, 4, 5, 2, 3};
  for (int k = 0; k < 5; ++k) answer.cell[static_cast<std::size_t>(k + 1)] = modem[k];
  answer.cell[6] = 'Z';
  answer.cell[8] = 2;
  EXPECT_TRUE(answer_complete(b, puzzle(1)));
  answer.cell[5] = ' ';
  EXPECT_FALSE(answer_complete(b, puzzle(1)));
  // A second M may stand for the first.
  answer.cell[5] = 1;
  EXPECT_TRUE(answer_complete(b, puzzle(1)));
}

}  // namespace
}  // namespace qs::letrswap

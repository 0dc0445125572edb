/*
 * Plays typed keys to the main panel and the title screen on a snapshot machine, then checks the
 * text, attributes, tones and exit codes that result. Keys are queued first; the panel then runs
 * until it ends with a code or the keys run out, which surfaces as KeysExhausted and leaves the
 * final screen to be read. Snapshots taken as keys arrive let a test look back at earlier screens.
 * Where leftover tones or snapshots would spoil a count, a loop builds a new machine for each
 * case.
 */
#include "panel/panel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "panel/programs.h"
#include "vocabulary/chain_exit.h"
#include "support/temp_dir.h"
#include "ui/snapshot_machine.h"

namespace qs::panel {
namespace {

constexpr std::uint8_t kColourHighlight = 0x02;

// Where each cell's label starts (its chosen state shows there).
struct CellSpot {
  int row, col;
};
// Indexed by cell number, in the same order as kPathTo, so the two tables must change together. A
// cell counts as chosen when the attribute at its spot is the highlight.
constexpr CellSpot kLabelSpot[] = {{10, 38}, {6, 44}, {6, 19}, {12, 13}, {18, 19}, {18, 44}, {12, 50}};

// Keys that bring the panel from cell 0 to each cell.
constexpr const char* kPathTo[] = {"", "{UP}", "{UP}{UP}", "{LEFT}", "{DOWN}{DOWN}", "{DOWN}", "{RIGHT}"};

// The directory is declared before the machine because the machine is built from its path; members
// are destroyed in reverse order, so the machine also goes first.
struct PanelTest : ::testing::Test {
  test::TempDir dir;
  test::SnapshotMachine m{dir.path()};

  void SetUp() override { m.set_idle_limit_seconds(1); }

  // Runs QSETMENU with the keys; the panel is left waiting for more (nullopt) or ends with a code.
  std::optional<int> run(const std::string& keys, std::uint8_t code = 0) {
    // A test may call this several times on the one machine: each call starts a new panel from the
    // start code, while tones and snapshots of earlier calls stay.
    m.type(keys);
    try {
      return run_qsetmenu(m, code);
    } catch (const KeysExhausted&) {
      return std::nullopt;
    }
  }
  // The cast matters for bytes above 127, such as the frame's 201, which a signed char would turn
  // negative.
  std::uint8_t ch(int r, int c) { return static_cast<std::uint8_t>(m.text_at(r, c, 1)[0]); }
  // Gives -1 when no cell is highlighted and -2 when more than one is, so comparing with a cell
  // number also proves that the highlight is unique. It looks for the colour attribute only and
  // finds nothing in monochrome.
  int chosen_cell() {
    int found = -1;
    for (int c = 0; c < kCellCount; ++c) {
      if (m.attr_at(kLabelSpot[c].row, kLabelSpot[c].col) == kColourHighlight) {
        if (found >= 0) return -2;  // two cells chosen
        found = c;
      }
    }
    return found;
  }
};

TEST_F(PanelTest, DrawnCellByCell) {
  // The optional is tested, not its value: an exit code of 0 would fail here too, since only an
  // empty result means that the panel is still waiting.
  ASSERT_FALSE(run(""));
  // Six boxes: corners of each, then the junctions that join them into one figure.
  struct Corner {
    int row, col;
    std::uint8_t ch;
  } corners[] = {{3, 18, 201}, {9, 74, 187}, {21, 18, 200}, {21, 68, 188}, {3, 68, 187},
                 {9, 12, 201}, {15, 12, 200}, {15, 74, 188}, {4, 18, 186}, {12, 12, 186},
                 {3, 30, 205}, {21, 60, 205}, {12, 37, 186}, {12, 49, 186}, {18, 43, 186},
                 {3, 43, 203}, {9, 37, 203}, {9, 49, 203}, {15, 18, 203}, {15, 43, 203},
                 {15, 68, 203}, {9, 18, 202}, {9, 43, 202}, {9, 68, 202}, {15, 37, 202},
                 {15, 49, 202}, {21, 43, 202}};
  for (const auto& c : corners) {
    // A wrong character or attribute is reported with its row and column, and the loop goes on, so
    // one run shows all the damage.
    EXPECT_EQ(ch(c.row, c.col), c.ch) << c.row << "," << c.col;
    EXPECT_EQ(m.attr_at(c.row, c.col), 0x06) << c.row << "," << c.col;
  }
  struct Label {
    int row, col;
    const char* text;
  } labels[] = {
      {10, 38, "    USE    "},
      {11, 38, "  ARROWS   "},
      {12, 38, "    TO     "},
      {13, 38, "  CHOOSE   "},
      {14, 38, " FUNCTION  "},
      {6, 44, "      ADD NEW DATA      "},
      {6, 19, "        SORTING         "},
      {12, 13, "        PRINTING        "},
      {18, 19, "     WORD PROCESSOR     "},
      {18, 44, " EXTRACT/COMBINE FILES  "},
      {19, 44, "  IMPORT/EXPORT FILES   "},
      {12, 50, "  REVIEW/CHANGE FILES   "},
      {24, 12, "ALT+F7-Change directory"},
  };
  for (const auto& l : labels) EXPECT_EQ(m.text_at(l.row, l.col, static_cast<int>(std::string(l.text).size())), l.text);
  // Only the key name is highlighted: ALT+F7 fills columns 12 to 17, and column 18 holds the dash
  // in the normal attribute.
  EXPECT_EQ(m.attr_at(24, 12), kColourHighlight);
  EXPECT_EQ(m.attr_at(24, 18), 0x06);
  // Cell 0 is chosen, the others are normal over their whole 5 x 24 cells.
  EXPECT_EQ(chosen_cell(), 0);
  // Opposite corners of cell 1: rows 4 to 8 make its 5 lines and columns 44 to 67 its 24
  // characters.
  EXPECT_EQ(m.attr_at(4, 44), 0x06);
  EXPECT_EQ(m.attr_at(8, 67), 0x06);
  // Help message 15 with its key names.
  EXPECT_EQ(m.text_at(1, 12, 35), "Select function to be performed-or ");
  // The sentence before it is 35 characters long from column 12, so ESC starts at 12 + 35 = 47.
  EXPECT_EQ(m.text_at(1, 47, 3), "ESC");
  EXPECT_EQ(m.attr_at(1, 47), kColourHighlight);
  EXPECT_EQ(m.attr_at(1, 12), 0x0E);
  EXPECT_NE(m.row(2).find("Any time to get rid of help messages or to restore them."), std::string::npos);
}

TEST_F(PanelTest, ChosenCellIsASolidBar) {
  ASSERT_FALSE(run("{UP}"));
  EXPECT_EQ(chosen_cell(), 1);
  // Every position of cell 1 is checked, as a highlight on the label line alone would satisfy
  // chosen_cell().
  for (int r = 4; r <= 8; ++r)
    for (int c = 44; c <= 67; ++c) ASSERT_EQ(m.attr_at(r, c), kColourHighlight) << r << "," << c;
  EXPECT_EQ(m.text_at(1, 42, 33), "Lets you add new entries to files");
  EXPECT_EQ(m.text_at(4, 0, 8), "ENTER-to");
  EXPECT_EQ(m.text_at(9, 0, 11), "OTHER FILES");
}

TEST_F(PanelTest, MonochromeShowsTheChosenCellInReverseVideo) {
  // The mode has to be set before the panel runs, because the attributes are put on the screen as
  // it draws.
  m.set_video_mode(video::kText80Mono);
  ASSERT_FALSE(run("{RIGHT}"));
  // RIGHT leads from the centre to cell 6, whose label starts at row 12, column 50; cell 3 at
  // column 13 stands for the cells not chosen.
  EXPECT_EQ(m.attr_at(12, 50), 0x70);
  EXPECT_EQ(m.attr_at(12, 13), 0x07);
}

TEST_F(PanelTest, AllArrowMoves) {
  // All 7 cells times 4 arrows. Moves need not undo each other: UP from cell 0 gives 1, but DOWN
  // from 1 gives 6, not 0.
  struct Move {
    int from;
    const char* key;
    int to;
  } moves[] = {
      {0, "{UP}", 1}, {0, "{DOWN}", 5}, {0, "{LEFT}", 3}, {0, "{RIGHT}", 6},
      {1, "{UP}", 2}, {1, "{DOWN}", 6}, {1, "{LEFT}", 2}, {1, "{RIGHT}", 2},
      {2, "{UP}", 1}, {2, "{DOWN}", 3}, {2, "{LEFT}", 1}, {2, "{RIGHT}", 1},
      {3, "{UP}", 2}, {3, "{DOWN}", 4}, {3, "{LEFT}", 6}, {3, "{RIGHT}", 6},
      {4, "{UP}", 3}, {4, "{DOWN}", 5}, {4, "{LEFT}", 5}, {4, "{RIGHT}", 5},
      {5, "{UP}", 6}, {5, "{DOWN}", 4}, {5, "{LEFT}", 4}, {5, "{RIGHT}", 4},
      {6, "{UP}", 1}, {6, "{DOWN}", 5}, {6, "{LEFT}", 3}, {6, "{RIGHT}", 3},
  };
  for (const auto& mv : moves) {
    test::TempDir d2;
    test::SnapshotMachine m2{d2.path()};
    m2.set_idle_limit_seconds(1);
    // The panel starts on cell 0, so the path brings it to the starting cell before the arrow
    // under test. For the move from 4 by UP the keys are DOWN, DOWN, UP, passing through 5 and 4
    // to 3.
    m2.type(std::string(kPathTo[mv.from]) + mv.key);
    EXPECT_THROW(run_qsetmenu(m2, 0), KeysExhausted);
    int chosen = -1;
    for (int c = 0; c < kCellCount; ++c)
      if (m2.attr_at(kLabelSpot[c].row, kLabelSpot[c].col) == kColourHighlight) chosen = c;
    EXPECT_EQ(chosen, mv.to) << mv.from << " " << mv.key;
    EXPECT_EQ(m2.count_tones(ToneUse::Alert), 0u);
  }
}

TEST_F(PanelTest, HomeAndEndGoToTheCentre) {
  // The panel already starts on cell 0, so each run first moves away; otherwise a key that did
  // nothing would pass.
  ASSERT_FALSE(run("{UP}{HOME}"));
  EXPECT_EQ(chosen_cell(), 0);
  ASSERT_FALSE(run("{DOWN}{END}"));
  EXPECT_EQ(chosen_cell(), 0);
}

TEST_F(PanelTest, EnterAndF5OnEachCell) {
  // ENTER ends with the cell number itself. F5 adds 0x10 on cells 1, 3 and 6, as in 0x16 for cell
  // 6, and is refused on the others.
  struct Case {
    int cell;
    std::optional<int> enter;
    std::optional<int> f5;  // nullopt: only alerts
  } cases[] = {
      {0, std::nullopt, std::nullopt}, {1, 1, 0x11}, {2, 2, std::nullopt}, {3, 3, 0x13},
      {4, 4, std::nullopt},            {5, 5, std::nullopt}, {6, 6, 0x16},
  };
  for (const auto& c : cases) {
    for (bool f5 : {false, true}) {
      test::TempDir d2;
      test::SnapshotMachine m2{d2.path()};
      m2.set_idle_limit_seconds(1);
      m2.type(std::string(kPathTo[c.cell]) + (f5 ? "{F5}" : "{ENTER}"));
      std::optional<int> got;
      try {
        got = run_qsetmenu(m2, 0);
      } catch (const KeysExhausted&) {
      }
      std::optional<int> want = f5 ? c.f5 : c.enter;
      EXPECT_EQ(got, want) << "cell " << c.cell << (f5 ? " F5" : " ENTER");
      // A refused F5 sounds exactly one alert. ENTER on the centre also starts nothing, but
      // silently.
      EXPECT_EQ(m2.count_tones(ToneUse::Alert), f5 && !want ? 1u : 0u) << "cell " << c.cell;
    }
  }
}

TEST_F(PanelTest, EnterOnTheCentreRedrawsAndChangesNothingElse) {
  ASSERT_FALSE(run("{RIGHT}{HOME}{ENTER}"));
  // The last snapshot holds the screen as ENTER found it, so any difference after the run comes
  // from that key.
  const auto& before = m.snapshots.back();
  EXPECT_EQ(m.dump(), before.screen);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) ASSERT_EQ(m.attr_at(r, c), before.attr_at(r, c)) << r << "," << c;
  EXPECT_EQ(chosen_cell(), 0);
  EXPECT_EQ(m.count_tones(ToneUse::Alert), 0u);
}

TEST_F(PanelTest, ExitConfirmationAnsweredNoKeepsThePanel) {
  for (const char* answer : {"n", "N", "{ENTER}", "{ESC}"}) {
    test::TempDir d2;
    test::SnapshotMachine m2{d2.path()};
    m2.set_idle_limit_seconds(1);
    m2.type(std::string("{UP}{ESC}") + answer);
    EXPECT_THROW(run_qsetmenu(m2, 0), KeysExhausted) << answer;
    // Keys count from 0: UP is 0, ESC is 1 and the answer is 2, so this snapshot shows the
    // question still waiting.
    const auto& asked = m2.at_key(2);
    EXPECT_EQ(asked.text_at(1, 12, 30), "PLEASE CONFIRM-EXIT QUILLSET? ") << answer;
    EXPECT_EQ(asked.text_at(1, 42, 3), "Y/N");
    EXPECT_EQ(m2.count_tones(ToneUse::Buzz), 1u);
    EXPECT_EQ(m2.text_at(1, 12, 35), "Select function to be performed-or ") << answer;
    int chosen = -1;
    for (int c = 0; c < kCellCount; ++c)
      if (m2.attr_at(kLabelSpot[c].row, kLabelSpot[c].col) == kColourHighlight) chosen = c;
    // UP had chosen cell 1, but a declined exit comes back with the centre chosen.
    EXPECT_EQ(chosen, 0) << answer;
  }
}

TEST_F(PanelTest, ExitConfirmedClearsTheScreenAndEndsWith7) {
  // Cell numbers run from 0 to 6, so 7 cannot be mistaken for a chosen function.
  EXPECT_EQ(run("{DOWN}{ESC}y"), 7);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(m.row(r), std::string(80, ' ')) << r;
}

TEST_F(PanelTest, F8HidesHelpUntilPressedAgain) {
  ASSERT_FALSE(run("{UP}{F8}{DOWN}"));
  // DOWN from cell 1 still moves to 6 while help is hidden, and the move must not bring the
  // messages back.
  EXPECT_EQ(chosen_cell(), 6);
  EXPECT_EQ(m.text_at(1, 11, 69), std::string(69, ' '));
  EXPECT_EQ(m.text_at(2, 11, 69), std::string(69, ' '));
  EXPECT_EQ(m.text_at(4, 0, 11), std::string(11, ' '));
}

TEST_F(PanelTest, F8AgainShowsTheMessageOfTheCellNowCurrent) {
  ASSERT_FALSE(run("{UP}{F8}{DOWN}{F8}"));
  // The text belongs to cell 6, reached while help was off, not to cell 1, where it was switched
  // off.
  EXPECT_EQ(m.text_at(1, 39, 36), "Lets you look at or change file data");
  EXPECT_EQ(m.text_at(4, 0, 8), "ENTER-to");
}

TEST_F(PanelTest, StartWithTheOtherFilesFlagDropsIt) {
  // The start code carries the 0x10 flag, yet a plain ENTER on cell 1 gives 1 and not 0x11: the
  // flag is not passed on to the next choice.
  EXPECT_EQ(run("{UP}{ENTER}", 0x10), 1);
  EXPECT_EQ(chosen_cell(), 1);
}

TEST_F(PanelTest, InsIsSwitchedOffAgainWithAnAlert) {
  ASSERT_FALSE(run("{INS}x"));
  EXPECT_EQ(m.text_at(8, 76, 4), "    ");
  EXPECT_EQ(m.count_tones(ToneUse::Alert), 2u);
}

TEST_F(PanelTest, AltF7ChangesDirectoryWithoutRedrawing) {
  std::string sub = dir.path() + "/lists";
  // The directory must exist before its full path is typed at the prompt.
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  ASSERT_FALSE(run("{UP}{ALT+F7}" + sub + "{ENTER}"));
  EXPECT_EQ(m.disk().current_directory(), sub);
  // The prompt line has to be blank again from column 12 to 74, although the panel is not redrawn.
  EXPECT_EQ(m.text_at(0, 12, 63), std::string(63, ' '));
  EXPECT_EQ(chosen_cell(), 1);
  EXPECT_EQ(m.text_at(1, 42, 33), "Lets you add new entries to files");
}

// Whatever the prompt showed (the directory listing of F9, a refused name, a path that fills
// the bottom line to column 79), the panel is whole again when it ends, its cell still chosen.
TEST_F(PanelTest, AltF7LeavesThePanelWhole) {
  std::string deep = dir.path();
  // Each level adds 14 characters, and the loop stops at 90 or more, longer than an 80-column line
  // can show.
  while (deep.size() < 90) {
    deep += "/somewhat_long";
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  for (int i = 0; i < 20; ++i) test::write_file(deep + "/LIST" + std::to_string(i) + ".CFD", "x");
  m.disk().faults().free_space = 123456789;
  const char* cases[] = {"{ALT+F7}{F9}{F9}{ESC}", "{ALT+F7}{F9}{ESC}", "{ALT+F7}{F9}nowhere{ENTER}{SPACE}{ESC}",
                         "{ALT+F7}{F9}{ENTER}"};
  for (const char* keys : cases) {
    // All cases share one machine, so old snapshots are dropped to make at_key(1) refer to the
    // present run.
    m.snapshots.clear();
    // Puts every case in the same deep directory, whatever the previous one left behind.
    ASSERT_TRUE(m.disk().change_directory(deep));
    ASSERT_FALSE(run(std::string("{UP}") + keys)) << keys;
    const qs::test::Snapshot& before = m.at_key(1);  // the panel when ALT+F7 came
    EXPECT_EQ(m.row(0), before.row(0)) << keys;        // the prompt line blank again
    // Row 0 was compared as text; from row 1 on, whole screen cells are compared.
    for (int r = 1; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        ASSERT_EQ(m.screen().at(r, c), before.cells.at(r, c)) << keys << " at " << r << "," << c;
      }
    }
    EXPECT_EQ(chosen_cell(), 1) << keys;
    EXPECT_EQ(m.text_at(24, 12, 23), "ALT+F7-Change directory") << keys;
  }
}

TEST_F(PanelTest, OwnedCellsRunLocally) {
  std::vector<std::pair<int, bool>> ran;
  OwnedCells owned;
  // One bit for each cell number: cells 1 and 6 give 2 + 64 = 66. Choosing an owned cell calls run
  // and then returns to the panel instead of ending it.
  owned.cells = (1 << 1) | (1 << 6);
  owned.run = [&](ui::Dialogue& d, int cell, bool other) {
    ran.emplace_back(cell, other);
    // Writes over the panel, which has to be drawn again afterwards.
    d.screen().write_at(5, 20, "LOCAL FUNCTION", 0x06);
  };
  ui::Dialogue d(m);
  m.type("{RIGHT}{F5}{UP}{ENTER}{DOWN}{ENTER}");
  try {
    // Start code 0x11 runs cell 1 with the flag set before any key is read. RIGHT and F5 then run
    // 6 with the flag, UP and ENTER run 1 without it. The final DOWN leads to 5, which shows that
    // the panel restarted on cell 0, since from cell 1 it would lead to 6. Cell 5 is not owned, so
    // ENTER throws ChainExit.
    run_main_panel(d, 0x11, owned);
    FAIL() << "the panel returned";
  } catch (const ChainExit& e) {
    EXPECT_EQ(e.code, 5);
  }
  std::vector<std::pair<int, bool>> want{{1, true}, {6, true}, {1, false}};
  EXPECT_EQ(ran, want);
  EXPECT_EQ(m.at_key(0).text_at(1, 12, 35), "Select function to be performed-or ");  // drawn again, cell 0
}

TEST_F(PanelTest, OwnedCellStartedWithDrawingThePanelFirst) {
  OwnedCells owned;
  owned.cells = (1 << 2) | (1 << 3) | (1 << 5);
  owned.draw_panel_first = 1 << 5;
  bool panel_was_up = false;
  // Looks at the screen from inside the callback: the SORTING label is there only if the panel was
  // drawn before the cell ran.
  owned.run = [&](ui::Dialogue&, int, bool) { panel_was_up = m.text_at(6, 19, 24) == "        SORTING         "; };
  ui::Dialogue d(m);
  m.type("{ESC}y");
  EXPECT_THROW(run_main_panel(d, 5, owned), ChainExit);
  EXPECT_TRUE(panel_was_up);
}

TEST_F(PanelTest, ArrowTable) {
  // Asks the move function directly, without a screen; the same moves appear in the AllArrowMoves
  // table.
  EXPECT_EQ(arrow_move(1, Arrow::Up), 2);
  EXPECT_EQ(arrow_move(2, Arrow::Up), 1);
  EXPECT_EQ(arrow_move(3, Arrow::Right), 6);
}

// --- the title screen ----------------------------------------------------------------------

TEST_F(PanelTest, TitleEndsAtOnceOnAnyKey) {
  for (const char* key : {"x", "{ESC}", "{F1}", "{ENTER}"}) {
    test::TempDir d2;
    test::SnapshotMachine m2{d2.path()};
    m2.type(key);
    std::uint32_t start = m2.ticks();
    EXPECT_EQ(run_qsettitl(m2, 0), 0) << key;
    EXPECT_LT(m2.ticks() - start, 5u) << key;
    // The title must consume the key that ends it, or the next program would receive it.
    EXPECT_EQ(m2.keys_left(), 0u);
    const auto& shown = m2.at_key(0);
    EXPECT_EQ(shown.text_at(4, 35, 9), "QUILL-SET");
    EXPECT_EQ(shown.attr_at(4, 35), kColourHighlight);
    EXPECT_EQ(shown.text_at(23, 25, 30), "Press a key to start QUILL-SET");
    // Two opposite corners and the middle of the right edge show that the frame spans the full 25
    // by 80 screen.
    EXPECT_EQ(static_cast<std::uint8_t>(shown.text_at(0, 0, 1)[0]), 201);
    EXPECT_EQ(static_cast<std::uint8_t>(shown.text_at(24, 79, 1)[0]), 188);
    EXPECT_EQ(static_cast<std::uint8_t>(shown.text_at(12, 79, 1)[0]), 186);
  }
}

TEST_F(PanelTest, TitleKeyDoesNotReachThePanel) {
  // Both programs read from one queue. ESC ends the title; had it reached the panel, the exit
  // question would have buzzed and UP would have gone to that question.
  m.type("{ESC}{UP}{ENTER}");
  EXPECT_EQ(run_qsettitl(m, 0), 0);
  EXPECT_EQ(run_qsetmenu(m, 0), 1);
  EXPECT_EQ(m.count_tones(ToneUse::Buzz), 0u);
}

TEST_F(PanelTest, TitleEndsByItselfAfter2160Ticks) {
  // Replaces the 1 second of SetUp, so that the long wait without a key is not cut short.
  m.set_idle_limit_seconds(600);
  std::uint32_t start = m.ticks();
  EXPECT_EQ(run_qsettitl(m, 0), 0);
  std::uint32_t waited = m.ticks() - start;
  EXPECT_GE(waited, 2160u);
  // Two ticks of slack are allowed beyond 2160, and none below.
  EXPECT_LE(waited, 2162u);
}

}  // namespace
}  // namespace qs::panel

// The main panel: the suite's menu of seven cells arranged like a honeycomb around a centre
// cell, chosen with the arrow keys. It is the whole of QSETMENU and the main loop of QSETCARD and
// QSETLIST, which run the cells they own locally and end with a chain code only to reach another
// program or to leave the suite.
//
// Choosing a cell the program does not own ends the program with the cell's chain code (1 to 6,
// plus 0x10 for cells 1, 3 and 6 chosen with F5, the other-files flag); the exit confirmation
// ends it with 7 after clearing the screen. Both unwind as qs::ChainExit to the program's entry.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/dialogue.h"

namespace qs::panel {

// The panel's cells: 0 the centre, 1 ADD NEW DATA, 2 SORTING, 3 PRINTING, 4 WORD PROCESSOR,
// 5 EXTRACT/COMBINE FILES and IMPORT/EXPORT FILES, 6 REVIEW/CHANGE FILES.
// A cell's number is the request of the chain code that starts it (vocabulary/chain_code.h).
inline constexpr int kCellCount = 7;

// The cells a program runs itself. `run` is called with the cell and the other-files flag; when
// it returns, the panel is drawn again with cell 0 current. `draw_panel_first` lists (as bits
// 1 << cell) the owned cells whose start request draws the panel before the cell runs.
struct OwnedCells {
  std::uint8_t cells = 0;  // bits 1 << cell
  std::function<void(ui::Dialogue& d, int cell, bool other_files)> run;
  std::uint8_t draw_panel_first = 0;

  bool owns(int cell) const { return cell > 0 && (cells & (1u << cell)) != 0; }
};

// Runs the panel, starting with the request of chain_code (cell 0 draws the panel). It never
// returns: it ends the program with a chain code by throwing qs::ChainExit. While it runs, the
// panel's help messages 15 to 21 are added to the program's help table (so a program sets its
// own table before calling it, not from inside a local function).
[[noreturn]] void run_main_panel(ui::Dialogue& d, std::uint8_t chain_code, const OwnedCells& owned = {});

// Draws the panel's help message n (15 to 21); false for other numbers.
bool panel_help(ui::Dialogue& d, int n);

// The arrow-key moves: the cell reached from `cell` by Up, Down, Left or Right.
enum class Arrow { Up, Down, Left, Right };
int arrow_move(int cell, Arrow arrow);

}  // namespace qs::panel

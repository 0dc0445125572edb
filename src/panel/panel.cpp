/*
 * Draws the main panel and turns key presses into cell runs or a chain code that ends the program.
 * A start request is dispatched first; after that one loop highlights the current cell, reads keys
 * and either moves or dispatches. Dispatch runs owned cells through the caller's function and
 * leaves by exception for the others, so the loop has no normal exit. The panel's help is layered
 * over the program's own table for as long as that loop lives, and unwinding puts the old table
 * back.
 */
#include "panel/panel.h"

#include <array>
#include <string_view>

#include "vocabulary/chain_code.h"
#include "ui/directory.h"
#include "ui/directory_prompt.h"

namespace qs::panel {
namespace {

struct CellLayout {
  int row;
  int col;
  std::array<std::string_view, 5> lines;  // label lines from row + 2 (cell 0: from row)
};

// Cells 1 to 6 are 5 rows by 24 columns; cell 0 is the 11-column centre with five label lines.
constexpr CellLayout kCells[kCellCount] = {
    {10, 38, {"    USE    ", "  ARROWS   ", "    TO     ", "  CHOOSE   ", " FUNCTION  "}},
    {4, 44, {"      ADD NEW DATA      "}},
    {4, 19, {"        SORTING         "}},
    {10, 13, {"        PRINTING        "}},
    {16, 19, {"     WORD PROCESSOR     "}},
    {16, 44, {" EXTRACT/COMBINE FILES  ", "  IMPORT/EXPORT FILES   "}},
    {10, 50, {"  REVIEW/CHANGE FILES   "}},
};
// The inner size of the outer boxes: the box from (3, 43) to (9, 68) leaves rows 4 to 8 and
// columns 44 to 67. A change here must go together with kCells and kBoxes.
constexpr int kCellRows = 5;
constexpr int kCellCols = 24;

// Up, Down, Left, Right from each cell.
constexpr int kMoves[kCellCount][4] = {
    {1, 5, 3, 6}, {2, 6, 2, 2}, {1, 3, 1, 1}, {2, 4, 6, 6}, {3, 5, 5, 5}, {6, 4, 4, 4}, {1, 5, 3, 3},
};

struct Frame {
  int top, left, bottom, right;
};
// Neighbouring boxes share their border lines, such as column 43 between the two upper ones, so a
// later box draws over part of an earlier one. The characters of kJunctions mend the places where
// the borders meet.
constexpr Frame kBoxes[] = {
    {3, 18, 9, 43}, {3, 43, 9, 68}, {9, 12, 15, 74}, {9, 37, 15, 49}, {15, 18, 21, 43}, {15, 43, 21, 68},
};
struct Junction {
  int row, col;
  std::uint8_t ch;
};
constexpr Junction kJunctions[] = {
    {3, 43, 203}, {9, 37, 203}, {9, 49, 203}, {15, 18, 203}, {15, 43, 203}, {15, 68, 203},
    {9, 18, 202}, {9, 43, 202}, {9, 68, 202}, {15, 37, 202}, {15, 49, 202}, {21, 43, 202},
};

constexpr std::string_view kExitPrompt = "PLEASE CONFIRM-EXIT QUILLSET? ";

// The cells for which F5 and the other-files flag count; for the rest the flag is dropped.
bool takes_other_files(int cell) { return cell == 1 || cell == 3 || cell == 6; }

void draw_cell(ui::Dialogue& d, int cell, std::uint8_t a) {
  ui::ScreenUnit& s = d.screen();
  const CellLayout& l = kCells[cell];
  if (cell == 0) {
    for (int i = 0; i < 5; ++i) s.write_at(l.row + i, l.col, l.lines[static_cast<std::size_t>(i)], a);
    return;
  }
  // The whole rectangle is filled first, so that the highlight covers the cell and not just its
  // label. The centre needs no fill, since its five label lines are as wide and high as the cell.
  for (int r = 0; r < kCellRows; ++r) {
    s.set_cursor(l.row + r, l.col);
    s.write_repeated(' ', kCellCols, a);
  }
  // An empty line ends the label. Cell 5 has two, which land on rows 18 and 19.
  for (int i = 0; i < 5 && !l.lines[static_cast<std::size_t>(i)].empty(); ++i)
    s.write_at(l.row + 2 + i, l.col, l.lines[static_cast<std::size_t>(i)], a);
}

void draw_panel(ui::Dialogue& d) {
  ui::ScreenUnit& s = d.screen();
  s.clear_window(0, 0, 24, 75);  // the status column stays
  for (const Frame& f : kBoxes) d.box(f.top, f.left, f.bottom, f.right, ui::attr::kNormal);
  for (const Junction& j : kJunctions) {
    s.set_cursor(j.row, j.col);
    s.write_char(j.ch, ui::attr::kNormal);
  }
  s.write_at(24, 12, "ALT+F7", ui::attr::kHighlight);
  s.write_string("-Change directory", ui::attr::kNormal);
  for (int c = 0; c < kCellCount; ++c) draw_cell(d, c, ui::attr::kNormal);
}

// The panel's help messages are part of every help table while the panel runs.
class PanelHelpScope {
 public:
  explicit PanelHelpScope(ui::Dialogue& d) : d_(d), saved_(d.help_table()) {
    // The lambda holds its own copy of the former table, which is asked for the numbers panel_help
    // does not know. The panel's numbers therefore win over equal ones in the program's table.
    d_.set_help_table([inner = saved_](ui::Dialogue& dd, int n) {
      if (!panel_help(dd, n) && inner) inner(dd, n);
    });
  }
  ~PanelHelpScope() { d_.set_help_table(saved_); }
  PanelHelpScope(const PanelHelpScope&) = delete;
  PanelHelpScope& operator=(const PanelHelpScope&) = delete;

 private:
  ui::Dialogue& d_;
  ui::HelpTable saved_;
};

// Asks "PLEASE CONFIRM-EXIT QUILLSET? "; YES clears the screen and ends with 7.
void exit_confirmation(ui::Dialogue& d) {
  // Returns when the answer is not YES; the caller then draws the whole panel again, which also
  // takes the prompt away.
  ui::ScreenUnit& s = d.screen();
  s.set_cursor(1, 12);
  // Blanks columns 12 to 74 of the help line, so that no rest of a longer help text stays behind
  // the prompt.
  s.write_repeated(' ', 63, ui::attr::kNormal);
  s.set_cursor(1, 12);
  s.low_buzz();
  s.write_string(kExitPrompt, ui::attr::kNormal);
  bool yes = false;
  d.answer(true, yes);
  if (yes) {
    s.clear_screen();
    // Throws ChainExit, so the screen has to be cleared before this call.
    launcher::end_with_chain_code(launcher::request::kEndSuite);
  }
}

class MainPanel {
 public:
  MainPanel(ui::Dialogue& d, const OwnedCells& owned) : d_(d), s_(d.screen()), owned_(owned) {}

  [[noreturn]] void run(std::uint8_t chain_code) {
    int cell = launcher::request_of(chain_code);
    // An unknown request falls back to the centre, which just draws the panel; it also keeps the
    // shift below and the table lookups in range.
    if (cell >= kCellCount) cell = 0;
    bool other_files = (chain_code & launcher::kOtherFilesFlag) != 0;
    // For an owned cell that works on top of the panel, as a menu opened over its own cell does.
    // Other owned cells start without it, and dispatch draws the panel once they return.
    if (owned_.owns(cell) && (owned_.draw_panel_first & (1u << cell))) draw_panel(d_);
    dispatch(cell, other_files);
    // Each pass handles one move or one dispatch; the loop ends only by an exception.
    for (;;) choose();
  }

 private:
  // Runs a cell: the centre draws the panel again, owned cells run here, the others end the
  // program with their chain code.
  void dispatch(int cell, bool other_files) {
    if (cell != 0) {
      if (!owned_.owns(cell)) {
        std::uint8_t code = static_cast<std::uint8_t>(cell);
        if (other_files && takes_other_files(cell)) code |= launcher::kOtherFilesFlag;
        // Does not return: the exception unwinds through run_main_panel to the program's entry.
        // Cell 3 chosen with F5 leaves with 0x13, with ENTER with 3.
        launcher::end_with_chain_code(code);
      }
      owned_.run(d_, cell, other_files && takes_other_files(cell));
    }
    // An owned cell may have drawn over any part of the screen, so everything is drawn anew. That
    // leaves all cells in the normal attribute, and choose highlights the centre next.
    draw_panel(d_);
    current_ = 0;
  }

  void choose() {
    // Messages 15 to 21 follow the cell numbers: the centre shows 15, cell 6 shows 21.
    d_.show_help(15 + current_);
    draw_cell(d_, current_, ui::attr::kHighlight);
    // Keys that change nothing stay in this loop; a move or a dispatch returns, so that help and
    // highlight are set again for the new current cell.
    for (;;) {
      Key k = d_.read_key();
      if (k.type == KeyType::Ordinary) {
        if (k.code == keycode::kEnter) return dispatch(current_, false);
        if (k.code == keycode::kEsc) {
          exit_confirmation(d_);
          return dispatch(0, false);
        }
        s_.two_tone_alert();
        continue;
      }
      switch (k.code) {
        case scan::kUp: return move(arrow_move(current_, Arrow::Up));
        case scan::kDown: return move(arrow_move(current_, Arrow::Down));
        case scan::kLeft: return move(arrow_move(current_, Arrow::Left));
        case scan::kRight: return move(arrow_move(current_, Arrow::Right));
        case scan::kHome:
        case scan::kEnd: return move(0);
        case scan::kF5:
          // ENTER passes false for the same cells, so F5 is the one key here that asks for an
          // other card file.
          if (takes_other_files(current_)) return dispatch(current_, true);
          s_.two_tone_alert();
          break;
        case scan::kAltF1 + 6:  // ALT+F7
          // The prompt leaves the panel as it found it, a listing of F9 in it taken away.
          ui::change_directory_prompt(d_);
          break;
        case scan::kF8:
          break;  // the key reader has toggled the help
        case scan::kIns:
          d_.insert_off();
          s_.two_tone_alert();
          break;
        default:
          s_.two_tone_alert();
          break;
      }
    }
  }

  void move(int to) {
    // Takes the highlight off the old cell before current_ changes; the next choose puts it on the
    // new one.
    draw_cell(d_, current_, ui::attr::kNormal);
    current_ = to;
  }

  ui::Dialogue& d_;
  ui::ScreenUnit& s_;
  const OwnedCells& owned_;
  int current_ = 0;
};

}  // namespace

// The order of the Arrow values must match the columns of kMoves. No arrow leads back to the
// centre: Right from cell 3 goes to 6 across it, and HOME or END is the way there. The cell is not
// checked and must be 0 to 6.
int arrow_move(int cell, Arrow arrow) { return kMoves[cell][static_cast<int>(arrow)]; }

// The result tells PanelHelpScope whether the message was drawn here; false passes the number on
// to the program's own table.
bool panel_help(ui::Dialogue& d, int n) {
  ui::ScreenUnit& s = d.screen();
  switch (n) {
    case 15:
      s.set_cursor(1, 12);
      d.help_text("Select function to be performed-or ");
      d.help_key("ESC");
      d.help_text(" to exit & return to DOS ");
      d.help_key("F8");
      d.help_text(" Any time to get rid of help messages or to restore them.");
      return true;
    case 16:
      s.set_cursor(1, 42);
      d.help_text("Lets you add new entries to files");
      d.files_legend();
      return true;
    case 17:
      s.set_cursor(1, 18);
      d.help_text("Lets you sort QUILLSET files.");
      return true;
    case 18:
      s.set_cursor(1, 12);
      d.help_text("Lets you print mailing labels, form letters, or directories.");
      d.files_legend();
      return true;
    case 19:
      s.set_cursor(1, 18);
      d.help_text("Electronic typewriter-Lets you write form letters,             documents, etc.");
      return true;
    case 20:
      s.set_cursor(1, 12);
      d.help_text(
          "Lets you move data between QUILLSET files, convert text mailinglists to QUILLSET form and "
          "write QUILLSET files to text files.");
      return true;
    case 21:
      s.set_cursor(1, 39);
      d.help_text("Lets you look at or change file data");
      d.files_legend();
      return true;
    default:
      return false;
  }
}

void run_main_panel(ui::Dialogue& d, std::uint8_t chain_code, const OwnedCells& owned) {
  // Has to be in place before the panel runs, since the first dispatch may already start an owned
  // cell. Its destructor restores the table while ChainExit unwinds.
  PanelHelpScope help(d);
  MainPanel(d, owned).run(chain_code);
}

}  // namespace qs::panel

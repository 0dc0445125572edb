// The dialogue state and the small dialogue routines every suite program shares: the screen
// regions (prompt line, help lines, key legend column, working area, status column, bottom line),
// double-line boxes, numbered help messages that F8 hides and restores, the shared key legends,
// the common key reader that keeps the lock indicators up to date, the YES/NO answer, the
// "PLEASE CONFIRM" prompts and the "PRESS ANY KEY TO CONTINUE..." line.
//
// Each program holds one Dialogue for its whole run (inside its context object) and supplies its
// own help table: a function that draws message n into the help lines. The field editor, the file
// prompts and the disk-error handler keep their state here too (insert mode, retry count).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "vocabulary/key.h"
#include "platform/machine.h"
#include "ui/screen_unit.h"

namespace qs::ui {

class Dialogue;

// Draws help message n of a program. It is called with the help lines cleared (and the legend
// column too for n below 22) and the write position at row 1, column 12; a message that starts
// elsewhere moves there itself. Numbers the program does not know draw nothing.
using HelpTable = std::function<void(Dialogue&, int)>;

// The attributes of the dialogue routines.
namespace attr {
inline constexpr std::uint8_t kNormal = 0x06;
inline constexpr std::uint8_t kHelp = 0x0E;       // help and legend text
inline constexpr std::uint8_t kKeyName = 0x20;    // key names in help and legends
inline constexpr std::uint8_t kHighlight = 0x60;  // chosen items, messages
inline constexpr std::uint8_t kBlinking = 0xB0;
inline constexpr std::uint8_t kPressAnyKey = 0x0A;
}  // namespace attr

// A number as the number field writes it: exactly `width` digits, zero-filled on the left,
// higher digits dropped. A negative number keeps its "-" in the first place, so that editing it
// does not turn it positive.
std::string number_text(long value, int width);

// How an input ended. Every editor and answer returns it; the caller decides on it.
enum class InputEnd : std::uint8_t {
  Entered,           // ENTER (or a comma in a kind-1 field, Y or N in an answer)
  Escaped,           // ESC
  FileFinished,      // End, confirmed: finished with the file
  CardFinished,      // PgDn, confirmed: finished with the card, on to the next
  CardFinishedBack,  // PgUp, confirmed: finished with the card, back to the one before
  ChangeDirectory,   // F7 in a file-name field
};

// The three "PLEASE CONFIRM" questions.
enum class ConfirmKind : int { FinishedFile = 0, FinishedCard = 1, QuitWithoutSaving = 2 };

class Dialogue {
 public:
  // Owns its own screen unit over the machine.
  explicit Dialogue(Machine& m, HelpTable help = {}, ScreenUnit::Mapping mapping = ScreenUnit::Mapping::Standard);
  // Works over a screen unit the program already has.
  explicit Dialogue(ScreenUnit& s, HelpTable help = {});
  ~Dialogue();
  Dialogue(const Dialogue&) = delete;
  Dialogue& operator=(const Dialogue&) = delete;

  ScreenUnit& screen() { return s_; }
  Machine& machine() { return s_.machine(); }
  void set_help_table(HelpTable help) { help_ = std::move(help); }
  const HelpTable& help_table() const { return help_; }

  // --- state, one copy per program --------------------------------------------------------
  int help_number = 0;
  std::uint8_t help_hidden = 0;
  std::uint8_t insert_flag = 0;
  std::uint8_t shown_locks = 0;  // Num Lock and Caps Lock bits as last drawn
  // Set while the field editor's directory listing (F9) is up; the caller clears it away.
  std::uint8_t directory_listing_shown = 0;
  // A line the directory listing (F9) shows below the names while a prompt sets it, as the
  // import's format prompt says where the shipped formats are.
  std::string listing_note;
  // Disk-error handler: silent retries counted across the run, and the user's last decision.
  std::uint8_t retry_count = 0;
  // Called after the current directory has changed (the change-directory prompt); false takes
  // the change back. The data lock of the card programs follows the directory through it.
  std::function<bool()> directory_changed;

  // --- drawing ------------------------------------------------------------------------------
  void box(int top, int left, int bottom, int right, std::uint8_t attr);
  // The value as exactly `width` digits, zero-filled, higher digits dropped.
  void number_field(long value, int width, int& row, int& col, std::uint8_t attr);
  void number_field_at(long value, int width, int row, int col, std::uint8_t attr);
  void clear_help_lines();
  void clear_legend_column();
  void clear_bottom_line();
  void press_any_key_line();
  void busy_on();
  void busy_off();
  void insert_toggle();
  // Insert mode off if it is on (the field editor and the answers start in overwrite mode).
  void insert_off();

  // Pieces of help messages and legends, written with write text in area from the write position.
  void help_text(std::string_view text);  // attribute 0x0E
  void help_key(std::string_view key);    // attribute 0x20
  // A legend line: at (row, 0), the key name in 0x20 and then the text in 0x0E.
  void legend_line(int row, std::string_view key, std::string_view text);

  // The shared legends, drawn into the legend column.
  void files_legend();
  void choice_legend();
  void directory_legend();

  // --- help ---------------------------------------------------------------------------------
  void show_help(int n);
  void help_toggle();

  // --- keys and answers ---------------------------------------------------------------------
  // The common key reader: keeps NUM and CAPS up to date, runs the help toggle for F8 and the
  // insert toggle for Ins, and returns every key (also in screen().key_type / key_code).
  Key read_key();
  // Timed key wait (9 x count ticks) that returns the key if one came.
  std::optional<Key> wait_key(unsigned count);
  // Not editable: writes "YES" or "NO " at the cursor. Editable: the Y/N choice; ESC leaves
  // `answer` as it was and ends it Escaped.
  InputEnd answer(bool editable, bool& answer);
  // A "PLEASE CONFIRM" question on row 2 that must be answered with YES or NO: ESC is refused
  // there, so the answer is all it returns.
  bool confirm(ConfirmKind kind);

 private:
  void update_lock_indicators();

  std::optional<ScreenUnit> owned_;
  ScreenUnit& s_;
  HelpTable help_;
  bool handler_installed_ = false;
  friend void install_disk_error_handler(Dialogue& d);
};

// While it lives, a change of directory in the dialogue asks `follow` whether it may stand (the
// card programs' data lock takes the new directory's lock there; false takes the change back).
// When `follow` had to wait, the wait's message stood in the help lines, which get their help
// text back.
class DirectoryFollower {
 public:
  DirectoryFollower(Dialogue& d, std::function<bool(bool& waited)> follow) : d_(d) {
    d_.directory_changed = [this, follow = std::move(follow)] {
      bool waited = false;
      const bool ok = follow(waited);
      if (waited) {
        d_.clear_help_lines();
        d_.show_help(d_.help_number);
      }
      return ok;
    };
  }
  ~DirectoryFollower() { d_.directory_changed = nullptr; }
  DirectoryFollower(const DirectoryFollower&) = delete;
  DirectoryFollower& operator=(const DirectoryFollower&) = delete;

 private:
  Dialogue& d_;
};

}  // namespace qs::ui

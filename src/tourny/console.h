// The scheduler's own console over the machine's text screen: a write position counted from
// row 1 and column 1, a current colour (one of the 16 text colours on black), text written at
// the position as a console stream writes it (wrapping after column 80, scrolling rows 1 to 24),
// centred lines, field clearing, keys read without echo and the one-line input field. The
// scheduler shares no code with the suite's screen unit; this is all it needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vocabulary/key.h"
#include "platform/machine.h"

namespace qs::tourny {

namespace colour {
inline constexpr std::uint8_t kCyan = 3;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kBrightWhite = 15;
}  // namespace colour

class Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kFieldEnd = 38;  // field clearing stops at this column

  explicit Console(Machine& m) : m_(m) {}

  Machine& machine() { return m_; }

  // The 80-column text mode (a monochrome display stays monochrome); hides the cursor.
  void set_80_columns();
  void restore_cursor();
  void cls();
  void set_colour(std::uint8_t c) { colour_ = c; }
  std::uint8_t colour() const { return colour_; }
  void locate(int row, int col);
  int row() const { return row_; }
  int col() const { return col_; }

  void print(std::string_view text);
  void new_line();
  // The text on the current row, centred (a half column goes to the left); then a new line.
  void centred(std::string_view text);
  // Blanks from the write position through column 38; the position stays.
  void clear_field();

  // One key that sends a single character, without echo; keys that send more (function and
  // cursor keys) are ignored.
  std::uint8_t read_key();
  // Any key at all.
  void wait_any_key();
  // The one-line input field at the write position: Enter returns the text, Escape the empty
  // text; Backspace takes the last character back.
  std::string input_field(int max_length);

 private:
  void put_char(std::uint8_t ch);
  void sync_cursor();

  Machine& m_;
  int row_ = 1;
  int col_ = 1;
  std::uint8_t colour_ = 7;
};

// The column at which a text of this length starts when centred on an 80-column row.
constexpr int centred_column(std::size_t length) { return 40 - static_cast<int>((length + 1) / 2); }

}  // namespace qs::tourny

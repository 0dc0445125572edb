// The text screen the programs draw on: 25 rows of 80 (or 40) cells, each a code page 437
// character byte and an attribute byte, plus the cursor and the video mode byte. It stands in for
// the PC's display memory and BIOS cursor. The machine owns one; the terminal backend draws it
// and the tests read it. Attribute bits: 0-3 foreground, 4-6 background, 7 blink.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qs {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend constexpr bool operator==(Cell, Cell) = default;
};

// BIOS video modes the suite meets.
namespace video {
inline constexpr std::uint8_t kText40Colour = 1;
inline constexpr std::uint8_t kText80Colour = 3;
inline constexpr std::uint8_t kGraphics320 = 4;
inline constexpr std::uint8_t kText80Mono = 7;
// Modes 0, 2, 5, 7 and 15 are monochrome; every other mode counts as colour.
constexpr bool is_monochrome(std::uint8_t mode) {
  return mode == 0 || mode == 2 || mode == 5 || mode == 7 || mode == 15;
}
}  // namespace video

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kMaxCols = 80;

  int rows() const { return kRows; }
  int cols() const { return cols_; }
  void set_cols(int cols);  // 80 or 40; clears the screen

  Cell& at(int row, int col) { return cells_[index(row, col)]; }
  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  void put(int row, int col, Cell c);
  void clear(std::uint8_t attr = 0x07);

  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  void set_cursor(int row, int col);
  // BIOS cursor shape: start and end scan lines; bit 5 of the start line hides the cursor.
  std::uint8_t cursor_start() const { return cursor_start_; }
  std::uint8_t cursor_end() const { return cursor_end_; }
  void set_cursor_shape(std::uint8_t start, std::uint8_t end);
  bool cursor_visible() const { return (cursor_start_ & 0x20) == 0; }

  // Text of one row (characters only), for tests and the frames dump.
  std::string row_text(int row) const;
  std::string text(int row, int col, int len) const;

  // Set whenever anything visible changed; the terminal backend clears it after drawing.
  bool dirty() const { return dirty_; }
  void clear_dirty() { dirty_ = false; }
  void mark_dirty() { dirty_ = true; }

 private:
  static int index(int row, int col) { return row * kMaxCols + col; }
  std::array<Cell, kRows * kMaxCols> cells_{};
  int cols_ = 80;
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  std::uint8_t cursor_start_ = 6;
  std::uint8_t cursor_end_ = 7;
  bool dirty_ = true;
};

}  // namespace qs

/*
 * Keeps the cell grid and cursor, and raises the dirty flag that tells the drawing side to
 * repaint; put and set_cursor raise it just when a value really changes, while clear and
 * set_cursor_shape always do.
 */
#include "platform/text_screen.h"

#include <algorithm>

namespace qs {

void TextScreen::set_cols(int cols) {
  cols_ = cols <= 40 ? 40 : 80;
  clear();
}

// Columns are checked against the current width, so in 40-column mode a write to column 40 is
// dropped though its cell exists.
void TextScreen::put(int row, int col, Cell c) {
  if (row < 0 || row >= kRows || col < 0 || col >= cols_) return;
  Cell& cell = cells_[index(row, col)];
  if (cell != c) {
    cell = c;
    dirty_ = true;
  }
}

void TextScreen::clear(std::uint8_t attr) {
  cells_.fill(Cell{' ', attr});
  dirty_ = true;
}

void TextScreen::set_cursor(int row, int col) {
  row = std::clamp(row, 0, kRows - 1);
  col = std::clamp(col, 0, kMaxCols - 1);
  if (row != cursor_row_ || col != cursor_col_) {
    cursor_row_ = row;
    cursor_col_ = col;
    dirty_ = true;
  }
}

void TextScreen::set_cursor_shape(std::uint8_t start, std::uint8_t end) {
  cursor_start_ = start;
  cursor_end_ = end;
  dirty_ = true;
}

std::string TextScreen::row_text(int row) const { return text(row, 0, cols_); }

std::string TextScreen::text(int row, int col, int len) const {
  std::string s;
  if (row < 0 || row >= kRows) return s;
  for (int c = col; c < col + len && c < cols_; ++c) s.push_back(static_cast<char>(at(row, c).ch));
  return s;
}

}  // namespace qs

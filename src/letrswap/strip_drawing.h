// Drawing a page's column and row with their borders: a border segment is a line when a cell on
// either side of it is occupied, and each corner point takes its character from the junction
// table by which of its four neighbouring cells are empty. Around the crossing the cells of the
// other strip count as neighbours. Used by the puzzle screen after every move and page change.
#pragma once

#include "letrswap/board.h"
#include "platform/text_screen.h"

namespace qs::letrswap {

// The junction characters by 8a + 4b + 2c + d, each 1 when the cell above left, above right,
// below left or below right of the point is empty.
inline constexpr std::uint8_t kJunction[16] = {197, 197, 197, 193, 197, 180, 197, 217,
                                              197, 197, 195, 192, 194, 191, 218, 32};

// The column: cells 1 to 8 at rows 5 to 20, columns 28 to 30, and the bottom border on row 21.
void draw_column(TextScreen& s, const Board& b, int page);
// The row: rows 17 to 19, columns 16 to 32.
void draw_row(TextScreen& s, const Board& b, int page);

}  // namespace qs::letrswap

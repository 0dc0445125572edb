#include "letrswap/strip_drawing.h"

#include "letrswap/screen_text.h"

namespace qs::letrswap {
namespace {

constexpr std::uint8_t kStripColour = colour(2, 0);
constexpr std::uint8_t kHorizontal = 196, kVertical = 179;

// Both strips laid on one grid of cell blocks: the column is grid column 7 (rows 0 to 9), the
// row is grid row 7 (columns 0 to 9), crossing at (7, 7). The block at grid (r, c) has its top
// left corner at screen row 2r + 3, column 2c + 14.
class Grid {
 public:
  Grid(const Board& b, int page, bool column) : b_(b), page_(page), p_(b.pages[static_cast<std::size_t>(page)]), column_(column) {}

  std::uint8_t content(int r, int c) const {
    if (column_) {
      if (c == kCrossing && r >= 0 && r <= 9) return p_.column.cell[static_cast<std::size_t>(r)];
      if (r == kCrossing && (c == 6 || c == 8)) return p_.row.cell[static_cast<std::size_t>(c)];
    } else {
      if (r == kCrossing && c >= 0 && c <= 9) return p_.row.cell[static_cast<std::size_t>(c)];
      if (c == kCrossing && (r == 6 || r == 8)) return p_.column.cell[static_cast<std::size_t>(r)];
    }
    return kEmptyCell;
  }
  bool empty(int r, int c) const { return content(r, c) == kEmptyCell; }

  // The corner point at the top left of block (r, c).
  std::uint8_t corner(int r, int c) const {
    int index = 8 * empty(r - 1, c - 1) + 4 * empty(r - 1, c) + 2 * empty(r, c - 1) + empty(r, c);
    return kJunction[index];
  }
  // The border above block (r, c) and the border to its left.
  std::uint8_t top(int r, int c) const { return empty(r - 1, c) && empty(r, c) ? ' ' : kHorizontal; }
  std::uint8_t left(int r, int c) const { return empty(r, c - 1) && empty(r, c) ? ' ' : kVertical; }
  std::uint8_t middle(int r, int c) const { return shown_char(b_, page_, content(r, c)); }

 private:
  const Board& b_;
  int page_;
  const Page& p_;
  bool column_;
};

}  // namespace

void draw_column(TextScreen& s, const Board& b, int page) {
  Grid g(b, page, true);
  const int c = kCrossing;
  for (int i = 1; i <= 9; ++i) {
    int row = 2 * i + 3;
    put_char(s, row, 28, g.corner(i, c), kStripColour);
    put_char(s, row, 29, g.top(i, c), kStripColour);
    put_char(s, row, 30, g.corner(i, c + 1), kStripColour);
    if (i == 9) break;  // below cell 8 only its bottom border
    put_char(s, row + 1, 28, g.left(i, c), kStripColour);
    put_char(s, row + 1, 29, g.middle(i, c), kStripColour);
    put_char(s, row + 1, 30, g.left(i, c + 1), kStripColour);
  }
}

void draw_row(TextScreen& s, const Board& b, int page) {
  Grid g(b, page, false);
  const int r = kCrossing;
  for (int i = 1; i <= 9; ++i) {
    int col = 2 * i + 14;
    put_char(s, 17, col, g.corner(r, i), kStripColour);
    put_char(s, 18, col, g.left(r, i), kStripColour);
    put_char(s, 19, col, g.corner(r + 1, i), kStripColour);
    if (i == 9) break;
    put_char(s, 17, col + 1, g.top(r, i), kStripColour);
    put_char(s, 18, col + 1, g.middle(r, i), kStripColour);
    put_char(s, 19, col + 1, g.top(r + 1, i), kStripColour);
  }
}

}  // namespace qs::letrswap

// The graphics screen on a text terminal: each character cell shows a 2 x 4 block of Unicode
// braille dots, so an 80 x 25 window shows 160 x 100 dots. The picture is scaled to fit the
// window, keeping its shape, and centred; a dot is lit when any point under it is not black, and
// a cell takes the colour most of its lit points have (cyan, magenta or white on black).
#include "platform/terminal_graphics.h"

#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace qs {
namespace {

// Braille dot bits by column (0, 1) and row (0 to 3) within the cell.
constexpr std::uint8_t kDot[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

}  // namespace

void draw_graphics_to_terminal(const GraphicsScreen& g, int window_rows, int window_cols, bool colour) {
  if (window_rows <= 0 || window_cols <= 0) return;
  const int dots_w = window_cols * 2, dots_h = window_rows * 4;
  const double scale = std::min(static_cast<double>(dots_w) / GraphicsScreen::kWidth,
                                static_cast<double>(dots_h) / GraphicsScreen::kHeight);
  const int shown_w = static_cast<int>(GraphicsScreen::kWidth * scale);
  const int shown_h = static_cast<int>(GraphicsScreen::kHeight * scale);
  const int off_x = (dots_w - shown_w) / 2, off_y = (dots_h - shown_h) / 2;

  // The points under dot d of an axis: [first, last).
  auto span = [scale](int d, int limit, int& first, int& last) {
    first = static_cast<int>(std::floor(d / scale));
    last = std::max(first + 1, static_cast<int>(std::floor((d + 1) / scale)));
    last = std::min(last, limit);
  };

  std::array<short, 4> pair{0, 0, 0, 0};
  const bool pairs = colour && has_colors();
  if (pairs) {
    const short fg[4] = {COLOR_WHITE, COLOR_CYAN, COLOR_MAGENTA, COLOR_WHITE};
    for (int c = 0; c < 4; ++c) pair[static_cast<std::size_t>(c)] = static_cast<short>(std::max(0, alloc_pair(fg[c], COLOR_BLACK)));
  }

  for (int r = 0; r < window_rows; ++r) {
    for (int c = 0; c < window_cols; ++c) {
      std::uint8_t bits = 0;
      int count[4] = {0, 0, 0, 0};
      for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 4; ++j) {
          int dx = c * 2 + i - off_x, dy = r * 4 + j - off_y;
          if (dx < 0 || dy < 0 || dx >= shown_w || dy >= shown_h) continue;
          int x0, x1, y0, y1;
          span(dx, GraphicsScreen::kWidth, x0, x1);
          span(dy, GraphicsScreen::kHeight, y0, y1);
          bool lit = false;
          for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
              std::uint8_t p = g.pixel(x, y);
              if (p) {
                lit = true;
                ++count[p];
              }
            }
          }
          if (lit) bits |= kDot[i][j];
        }
      }
      int best = 3;
      if (count[1] > count[best]) best = 1;
      if (count[2] > count[best]) best = 2;
      wchar_t wc[2] = {bits ? static_cast<wchar_t>(0x2800 + bits) : L' ', 0};
      cchar_t cc;
      setcchar(&cc, wc, bits ? A_BOLD : A_NORMAL, pair[static_cast<std::size_t>(bits ? best : 0)], nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
}

}  // namespace qs

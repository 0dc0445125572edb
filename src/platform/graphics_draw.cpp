#include "platform/graphics_draw.h"

#include <algorithm>
#include <cstdlib>

#include "platform/font8x8.h"

namespace qs {

void draw_line(GraphicsScreen& g, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  // Bresenham's walk: the same points whichever end it starts from is not needed, but the same
  // call always gives the same points, so a line drawn in colour 0 erases exactly what it drew.
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    g.set_pixel(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void draw_bar(GraphicsScreen& g, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, GraphicsScreen::kWidth - 1);
  y2 = std::min(y2, GraphicsScreen::kHeight - 1);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) g.set_pixel(x, y, colour);
}

void draw_graphics_text(GraphicsScreen& g, int row, int col, std::string_view text, std::uint8_t colour) {
  for (char ch : text) {
    if (col >= 40) {  // the PC carries on at the start of the next row
      col = 0;
      ++row;
    }
    if (row < 0 || row >= 25) return;
    auto shape = font8x8::glyph(static_cast<std::uint8_t>(ch));
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        g.set_pixel(col * 8 + b, row * 8 + r, (shape[static_cast<std::size_t>(r)] & (0x80 >> b)) ? colour : 0);
    ++col;
  }
}

std::string graphics_text_at(const GraphicsScreen& g, int row, int col, int len) {
  std::string out;
  for (int i = 0; i < len; ++i, ++col) {
    std::array<std::uint8_t, 8> seen{};
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        if (g.pixel(col * 8 + b, row * 8 + r) != 0) seen[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>(0x80 >> b);
    char found = '\x7F';
    for (int c = 32; c <= 126; ++c) {
      if (font8x8::glyph(static_cast<std::uint8_t>(c)) == seen) {
        found = static_cast<char>(c);
        break;
      }
    }
    out.push_back(found);
  }
  return out;
}

}  // namespace qs

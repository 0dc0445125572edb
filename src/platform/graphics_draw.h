// Drawing on the 320 x 200 graphics screen: straight lines, filled bars, single points and text
// in the grid of 40 columns by 25 rows of 8 x 8 points. The drawing show draws its scenery with
// these; its tests read text back from the points with graphics_text_at().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics_screen.h"

namespace qs {

// A line from (x1, y1) to (x2, y2), both ends included.
void draw_line(GraphicsScreen& g, int x1, int y1, int x2, int y2, std::uint8_t colour);
// A filled bar with the two corners given, both included.
void draw_bar(GraphicsScreen& g, int x1, int y1, int x2, int y2, std::uint8_t colour);
// Text at a row (0 to 24) and column (0 to 39) of the text grid, as the PC writes it: each
// character fills its whole 8 x 8 cell, its shape in the colour and the rest in colour 0.
void draw_graphics_text(GraphicsScreen& g, int row, int col, std::string_view text, std::uint8_t colour = 3);
// The text that stands in the grid at row and column, read back from the points: a cell whose
// points match no character shape reads as '\x7F'.
std::string graphics_text_at(const GraphicsScreen& g, int row, int col, int len);

}  // namespace qs

// The pen-path drawing command string of the graphics screen: a small program of pen moves,
// read left to right, letters in either case, blanks ignored.
//
//   u d l r        up, down, left, right; e f g h diagonally up-right, down-right, down-left,
//                  up-left; a number after the letter is the distance in units (default 1)
//   B (before a move)  move without drawing;  N (before a move)  draw, then go back
//   s n            the unit becomes n/4 points (s4: one point per unit, the start value)
//   ta n           all following moves turn by n degrees counter-clockwise (a n: by n * 90)
//   c n            the pen colour becomes n
//   m x,y          move to the point x,y (drawing); m+x,-y moves by x,y
//   X n            draws the path string of slot n (the caller's frame table) at this point,
//                  with the current unit, angle and colour; a ';' may close the number
//
// The pen keeps its position, colour, unit and angle from one string to the next, as the PC's
// does. Used by the drawing show for its figures, signs and exclamations.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/graphics_screen.h"

namespace qs {

struct PathPen {
  double x = GraphicsScreen::kWidth / 2;
  double y = GraphicsScreen::kHeight / 2;
  std::uint8_t colour = 3;
  int unit = 4;   // s: quarter points per unit
  int angle = 0;  // ta: degrees, counter-clockwise
};

// The path strings that X refers to; an unknown slot gives an empty string.
using PathSlots = std::function<std::string_view(int slot)>;

// Sets one point in a colour, puts the pen there and makes that the pen colour.
void pen_point(GraphicsScreen& g, PathPen& pen, int x, int y, std::uint8_t colour);

// Draws a path string from the pen's position.
void draw_path(GraphicsScreen& g, PathPen& pen, std::string_view path, const PathSlots& slots = {});

}  // namespace qs

// Drawing the screens a plain text terminal cannot show cell for cell: the 40 x 25 text mode
// (each cell two columns wide, so shapes keep their proportions) and the 320 x 200 four-colour
// graphics screen, scaled to the window. Called by the terminal backend's present().
#pragma once

#include "platform/graphics_screen.h"
#include "platform/text_screen.h"

namespace qs {

// Both draw into the ncurses standard screen of a window of the given size; colour tells
// whether colour pairs may be used.
void draw_graphics_to_terminal(const GraphicsScreen& g, int window_rows, int window_cols, bool colour);

}  // namespace qs

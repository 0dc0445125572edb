// Letters drawn with pen moves, for the signs and exclamations of the drawing show: each
// letter is a path string six units high starting at its top left corner, and a text becomes
// one path string that draws its letters side by side ('\n' starts a new line below). Letters
// the show does not need come out as blanks.
#pragma once

#include <string>
#include <string_view>

namespace qs::wonders {

// size multiplies every distance; gap is the room between letters in units (not multiplied).
std::string line_letters(std::string_view text, int size = 1, int gap = 2);

// Every distance of a path string multiplied by size (a move without a number counts as 1).
std::string scale_path(std::string_view path, int size);

}  // namespace qs::wonders

// Writing on the game's 40 x 25 colour text screen with rows and columns counted from 1, as the
// game's screens are laid out, and colours given as foreground on background.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text_screen.h"

namespace qs::letrswap {

constexpr std::uint8_t colour(int fg, int bg) { return static_cast<std::uint8_t>((bg & 7) << 4 | (fg & 15)); }

inline void put_char(TextScreen& s, int row, int col, std::uint8_t ch, std::uint8_t attr) {
  s.put(row - 1, col - 1, Cell{ch, attr});
}

inline void put_text(TextScreen& s, int row, int col, std::string_view text, std::uint8_t attr) {
  for (char ch : text) put_char(s, row, col++, static_cast<std::uint8_t>(ch), attr);
}

// Rows top to bottom, columns left to right, all inclusive.
inline void fill(TextScreen& s, int top, int left, int bottom, int right, std::uint8_t attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) put_char(s, r, c, ' ', attr);
}

}  // namespace qs::letrswap

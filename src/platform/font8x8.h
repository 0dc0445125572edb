// The 8 x 8 point character shapes of the graphics screen's text grid (40 columns by 25 rows),
// our own drawing of the printable ASCII characters, plus the block and line characters of
// code page 437 that the frame writer needs to picture a text screen. Used by the graphics text
// operations and by the frame writer.
#pragma once

#include <array>
#include <cstdint>

namespace qs::font8x8 {

// Eight rows of eight points, bit 7 the leftmost point. Characters without a shape of their own
// come back blank.
std::array<std::uint8_t, 8> glyph(std::uint8_t cp437);

}  // namespace qs::font8x8

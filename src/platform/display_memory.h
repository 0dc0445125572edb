// Copying a picture file into display memory, as the PC's BLOAD does: in a text mode the bytes
// are the screen's cells (a character byte, then its attribute byte, row after row, 80 or 40
// cells a row); in the 320 x 200 graphics mode they are its points, four to a byte, the even
// rows from offset 0 and the odd rows from offset 8192. A file that starts with the BSAVE mark
// 0xFD has a 7-byte header (mark, segment, offset, length) and is loaded at its recorded
// offset for its recorded length; any other file is taken as display memory from offset 0.
// The drawing show loads its title picture this way.
#pragma once

#include <cstdint>
#include <span>

#include "platform/machine.h"

namespace qs {

inline constexpr std::size_t kDisplayMemoryBytes = 16384;

// Copies the bytes into the display memory of the current video mode; bytes beyond the end of
// display memory are dropped.
void load_display_memory(Machine& m, std::span<const std::uint8_t> file);

}  // namespace qs

#include "platform/display_memory.h"

#include "vocabulary/le_bytes.h"

namespace qs {
namespace {

void poke(Machine& m, std::size_t offset, std::uint8_t byte) {
  if (offset >= kDisplayMemoryBytes) return;
  if (m.video_mode() == video::kGraphics320) {
    // Two bits a point, leftmost point in the top bits; odd rows in the second bank.
    std::size_t bank = offset / 8192, within = offset % 8192;
    int row = static_cast<int>(within / 80) * 2 + static_cast<int>(bank);
    int x = static_cast<int>(within % 80) * 4;
    if (within >= 8000) return;
    for (int p = 0; p < 4; ++p) m.graphics().set_pixel(x + p, row, static_cast<std::uint8_t>((byte >> (6 - 2 * p)) & 3));
    return;
  }
  TextScreen& s = m.screen();
  std::size_t cell = offset / 2;
  int row = static_cast<int>(cell) / s.cols(), col = static_cast<int>(cell) % s.cols();
  if (row >= TextScreen::kRows) return;
  Cell c = s.at(row, col);
  if (offset % 2 == 0) {
    c.ch = byte;
  } else {
    c.attr = byte;
  }
  s.put(row, col, c);
}

}  // namespace

void load_display_memory(Machine& m, std::span<const std::uint8_t> file) {
  std::size_t start = 0, offset = 0, length = file.size();
  if (file.size() >= 7 && file[0] == 0xFD) {
    offset = get_u16(file, 3);
    length = get_u16(file, 5);
    start = 7;
    // A header that promises more than the file holds loads what is there.
    if (length > file.size() - start) length = file.size() - start;
  }
  for (std::size_t i = 0; i < length; ++i) poke(m, offset + i, file[start + i]);
}

}  // namespace qs

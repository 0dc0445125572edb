#include "listops/import_reader.h"

namespace qs::listops {

namespace {
constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kLF = 0x0A;
constexpr std::uint8_t kFF = 0x0C;

// The suite's own marks with the high bit set, the typewriter's soft line end (0x8D) and the
// page break of an exported FF code (0x8C), count as the plain line end and form feed. Every
// other byte is kept as it stands: the letters of the PC character set (0x80 and up, the
// accented letters of names among them) would otherwise turn into control characters and
// blanks, José coming back as "Jos" and a control character, Ibáñez as "Ib" and more.
std::uint8_t plain(std::uint8_t b) { return b == 0x8D || b == 0x8C ? static_cast<std::uint8_t>(b & 0x7F) : b; }
}  // namespace

bool RecordReader::next(std::span<const std::uint8_t> piece, std::size_t& pos) {
  while (pos < piece.size()) {
    const std::uint8_t c = plain(piece[pos++]);
    if (c == kLF && after_cr_) {
      after_cr_ = false;
      continue;
    }
    after_cr_ = c == kCR;
    if (complete_) {
      complete_ = false;
      length_ = 0;
      lines_ = 0;
    }
    in_progress_ = true;
    if (c == kCR || c == kLF || c == kFF) {
      store(kCR);
      if (c == kFF || ++lines_ >= rec_) {
        in_progress_ = false;
        complete_ = true;
        return true;
      }
      continue;
    }
    store(c);
  }
  return false;
}

}  // namespace qs::listops

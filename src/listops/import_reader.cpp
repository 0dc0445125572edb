#include "listops/import_reader.h"

namespace qs::listops {

namespace {
constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kLF = 0x0A;
constexpr std::uint8_t kFF = 0x0C;
}  // namespace

bool RecordReader::next(std::span<const std::uint8_t> piece, std::size_t& pos) {
  while (pos < piece.size()) {
    const std::uint8_t c = piece[pos++] & 0x7F;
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

// Little-endian reading and writing over byte spans. Every number in a card file, the holding
// file, the card record and a saved display memory image is little-endian; these helpers, used by
// the machine and every layer above it, are the only place that knows it, so the layouts do not
// depend on the host's byte order or on structure packing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qs {

inline std::uint16_t get_u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline void put_u16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void put_u32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace qs

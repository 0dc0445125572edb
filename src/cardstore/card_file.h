// The card file format: a 32-byte header ("CFD", the kind byte 'M' or 'S', the SortDescriptor of
// the contents, 14 reserved bytes) followed by blocks of a 16-bit card count and up to 200 cards,
// every block but the last full. The holding file HOLDFORM.CFD has a 64-byte header: the same 32
// bytes, then the name of the file its pending changes belong to as a length-prefixed string.
// BlockBuffer is the in-memory image of one block, preceded by its byte count, so that a block
// read from disk is worked on in place and written back unchanged in form.
//
//   header   0 "CFD"  3 kind  4 SortDescriptor (14)  18 reserved (14)
//   holding  32 name length  33 name (at most 31 characters)
//   block    0 card count n (u16, at most 200)  2 n cards of 160 bytes
//   buffer   0 byte count (u16, 2 + 160 n)  2 card count  4 cards
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cardstore/card_record.h"
#include "vocabulary/le_bytes.h"
#include "cardstore/sort_descriptor.h"

namespace qs::cardstore {

inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kHoldingHeaderSize = 64;
inline constexpr std::size_t kHoldingNameMax = 31;
inline constexpr int kCardsPerBlock = 200;
inline constexpr std::size_t kBlockBytes = 2 + kCardSize * kCardsPerBlock;  // 32,002
inline constexpr std::size_t kBlockBufferBytes = 32016;                     // 32,004 needed, 32,016 reserved
inline constexpr std::uint8_t kKindMaster = 'M';
inline constexpr std::uint8_t kKindOther = 'S';

struct CardFileHeader {
  std::array<std::uint8_t, kHeaderSize> bytes{};

  static CardFileHeader make(std::uint8_t kind, const SortDescriptor& d);
  bool has_signature() const { return bytes[0] == 'C' && bytes[1] == 'F' && bytes[2] == 'D'; }
  std::uint8_t kind() const { return bytes[3]; }
  void set_kind(std::uint8_t k) { bytes[3] = k; }
  SortDescriptor descriptor() const;
  void set_descriptor(const SortDescriptor& d);
  friend bool operator==(const CardFileHeader&, const CardFileHeader&) = default;
};
static_assert(sizeof(CardFileHeader) == kHeaderSize);

// The sort order an opened other file works in. A kind byte other than 0 vouches for the
// header's descriptor, which becomes `current`. Kind byte 0 vouches for nothing: the file becomes
// an other file ('S') in the standard sort order, in the header and in `current` alike, whatever
// order an earlier file left behind.
void take_file_sort_order(CardFileHeader& header, SortDescriptor& current);

// The 32 bytes after the holding file's card-file header: the target file's name.
struct HoldingName {
  std::array<std::uint8_t, kHoldingHeaderSize - kHeaderSize> bytes{};
  // Names longer than 31 characters do not fit; callers check with fits().
  static bool fits(std::string_view name) { return name.size() <= kHoldingNameMax; }
  void set(std::string_view name);
  std::string get() const;
};
static_assert(sizeof(HoldingName) == kHoldingHeaderSize - kHeaderSize);

class BlockBuffer {
 public:
  BlockBuffer() = default;

  std::uint16_t byte_count() const { return get_u16(bytes_, 0); }
  void set_byte_count(std::uint16_t b) { put_u16(bytes_, 0, b); }
  // The card count word; a byte count below 162 means no cards whatever the word says.
  int card_count() const { return byte_count() < 2 + kCardSize ? 0 : get_u16(bytes_, 2); }
  void set_card_count(int n);  // also sets the byte count to 2 + 160 n (0 when n is 0)
  bool full() const { return card_count() >= kCardsPerBlock; }
  void clear() { set_card_count(0); }

  // Card i, counting from 0.
  CardRecord& card(int i) { return *reinterpret_cast<CardRecord*>(bytes_.data() + 4 + kCardSize * i); }
  const CardRecord& card(int i) const {
    return *reinterpret_cast<const CardRecord*>(bytes_.data() + 4 + kCardSize * i);
  }
  // Adds a card at the end; false when the block already holds 200.
  [[nodiscard]] bool append(const CardRecord& c);

  // The whole buffer, byte count included: what a file slot reads into and writes from.
  std::span<std::uint8_t> raw() { return bytes_; }
  std::span<const std::uint8_t> raw() const { return bytes_; }

 private:
  alignas(8) std::array<std::uint8_t, kBlockBufferBytes> bytes_{};
};

}  // namespace qs::cardstore

// The card block codec: the one place that reads and writes the block layout of a card file's
// data area (a card count n, u16, at most 200, then n cards of 160 bytes). Every reader of card
// files walks its bytes with next_block(), which never takes a byte past what it was given as
// a card, and writers put block counts with put_block_count(). BlockStream reads a data area
// through any source a chunk at a time and hands out one block's cards in place, so that a file
// of any size is read in a bounded buffer. Used by the file slots, the card reader, the card
// sort and cfdtool's scans.
//
//   block   0 card count n (u16 little-endian, at most 200)   2 n cards of 160 bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "vocabulary/le_bytes.h"
#include "vocabulary/dos_status.h"

namespace qs::cardstore {

inline constexpr std::size_t block_size(std::size_t cards) { return 2 + kCardSize * cards; }

inline std::uint16_t block_count_at(std::span<const std::uint8_t> bytes, std::size_t at) { return get_u16(bytes, at); }
inline void put_block_count(std::span<std::uint8_t> bytes, std::size_t at, std::size_t cards) {
  put_u16(bytes, at, static_cast<std::uint16_t>(cards));
}

// What is wrong with a block. The first three make the bytes unreadable as cards; the last two
// break only the rule that every block but the last holds 200 cards, which the suite's own
// readers tolerate and cfdtool reports.
enum class BlockFault : std::uint8_t {
  None,
  StrayByte,     // one byte where a card count needs two
  CountTooHigh,  // a card count above 200
  Truncated,     // the cards the count promises run past the end
  Empty,         // a card count of 0
  ShortInMiddle, // a block of fewer than 200 cards that is not the last
};

struct BlockStep {
  enum Kind : std::uint8_t { Block, NeedMore, End, Fault };
  Kind kind = End;
  BlockFault fault = BlockFault::None;
  int count = 0;         // the block's card count (also for a Truncated or CountTooHigh fault)
  std::size_t size = 0;  // the block's bytes, count word included
};

// The block at the start of `bytes`. `at_end`: no bytes follow those given (the data area ends
// there); otherwise a block that is not whole yet asks for more.
BlockStep next_block(std::span<const std::uint8_t> bytes, bool at_end);

// The layout rule between one block and the one after it: `previous_count` of the block before
// (-1 for the first block).
BlockFault layout_fault(int previous_count, int count);

// A data area read through `source` into `buffer` (at least two whole blocks), a block at a
// time. The source reads into the span it is given and says how many bytes came (0 at the end).
class BlockStream {
 public:
  using Source = std::function<DosStatus(std::span<std::uint8_t> into, std::size_t& got)>;
  BlockStream(Source source, std::span<std::uint8_t> buffer);

  // The next block's cards (at least one), or an empty span at the end of the data area, on a
  // read error (status()) or on a damaged block (fault()). Empty blocks are skipped unless
  // `strict`, which also refuses a short block that is not the last. The cards stay valid until
  // the next call.
  std::span<const CardRecord> next();

  void set_strict(bool strict) { strict_ = strict; }
  DosStatus status() const { return status_; }
  BlockFault fault() const { return fault_; }
  // Of the block handed out last, or of the faulty one: its number (from 1), its offset in the
  // data area, its card count, and for a fault the bytes that were left from its start.
  std::uint64_t block_number() const { return blocks_; }
  std::uint64_t block_offset() const { return offset_; }
  int block_count() const { return count_; }
  // The card count of the block before it (-1 for the first).
  int previous_count() const { return previous_; }
  std::uint64_t bytes_left() const { return left_; }
  bool ended() const { return ended_; }

 private:
  bool refill();
  Source source_;
  std::span<std::uint8_t> buf_;
  std::size_t have_ = 0;   // bytes in buf_
  std::size_t start_ = 0;  // where the next block starts in buf_
  bool eof_ = false;
  bool strict_ = false;
  bool ended_ = false;
  DosStatus status_{};
  BlockFault fault_ = BlockFault::None;
  std::uint64_t blocks_ = 0;
  std::uint64_t offset_ = 0;       // of the block handed out last
  std::uint64_t next_offset_ = 0;  // of the next block
  int count_ = 0;
  int previous_ = -1;
  std::uint64_t left_ = 0;
};

}  // namespace qs::cardstore

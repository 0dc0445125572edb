/*
 * Cuts a card file's data area into blocks and hands out their cards in place, straight from the
 * caller's buffer. BlockStream::next() asks next_block() what lies at the read position; when more
 * bytes are needed it has refill() slide the unread rest to the front and read on, then asks
 * again. The first fault, read error or end sticks: later calls return an empty span.
 */
#include "cardstore/card_block_codec.h"

#include <cstring>

namespace qs::cardstore {

BlockStep next_block(std::span<const std::uint8_t> bytes, bool at_end) {
  BlockStep s;
  if (bytes.empty()) {
    s.kind = at_end ? BlockStep::End : BlockStep::NeedMore;
    return s;
  }
  if (bytes.size() < 2) {
    s.kind = at_end ? BlockStep::Fault : BlockStep::NeedMore;
    s.fault = at_end ? BlockFault::StrayByte : BlockFault::None;
    return s;
  }
  s.count = block_count_at(bytes, 0);
  s.size = block_size(static_cast<std::size_t>(s.count));
  // Tested before the length, so an impossible count is a fault at once and not a request for more
  // bytes: 201 cards would ask for 32,162.
  if (s.count > kCardsPerBlock) {
    s.kind = BlockStep::Fault;
    s.fault = BlockFault::CountTooHigh;
  } else if (bytes.size() < s.size) {
    s.kind = at_end ? BlockStep::Fault : BlockStep::NeedMore;
    s.fault = at_end ? BlockFault::Truncated : BlockFault::None;
  } else {
    s.kind = BlockStep::Block;
  }
  return s;
}

BlockFault layout_fault(int previous_count, int count) {
  if (count == 0) return BlockFault::Empty;
  // A short block shows only when another follows: 150 cards and then 200 is a fault at the second
  // block, while a last block of 150 passes.
  if (previous_count >= 0 && previous_count < kCardsPerBlock) return BlockFault::ShortInMiddle;
  return BlockFault::None;
}

BlockStream::BlockStream(Source source, std::span<std::uint8_t> buffer) : source_(std::move(source)), buf_(buffer) {}

// Moves the unread rest to the front and reads after it; false on a read error.
bool BlockStream::refill() {
  if (start_ > 0) {
    std::memmove(buf_.data(), buf_.data() + start_, have_ - start_);
    have_ -= start_;
    start_ = 0;
  }
  while (!eof_ && have_ < buf_.size()) {
    std::size_t got = 0;
    status_ = source_(buf_.subspan(have_), got);
    if (status_.failed) return false;
    if (got == 0) eof_ = true;
    have_ += got;
    // One read is enough unless it did not bring a whole block.
    if (have_ >= kBlockBytes) break;
  }
  return true;
}

std::span<const CardRecord> BlockStream::next() {
  for (;;) {
    if (ended_ || status_.failed || fault_ != BlockFault::None) return {};
    std::span<const std::uint8_t> avail(buf_.data() + start_, have_ - start_);
    BlockStep s = next_block(avail, eof_);
    if (s.kind == BlockStep::NeedMore) {
      if (!refill()) return {};
      continue;
    }
    if (s.kind == BlockStep::End) {
      ended_ = true;
      return {};
    }
    // Set before the fault tests, so that the accessors describe a faulty block too.
    offset_ = next_offset_;
    count_ = s.count;
    ++blocks_;
    if (s.kind == BlockStep::Fault) {
      fault_ = s.fault;
      left_ = avail.size();
      return {};
    }
    if (strict_) {
      if (BlockFault f = layout_fault(previous_, s.count); f != BlockFault::None) {
        fault_ = f;
        return {};
      }
    }
    // Left alone when a block is refused, so previous_count() then still tells of the block before
    // it.
    previous_ = s.count;
    const auto* cards = reinterpret_cast<const CardRecord*>(avail.data() + 2);
    start_ += s.size;
    next_offset_ += s.size;
    if (s.count == 0) continue;
    return {cards, static_cast<std::size_t>(s.count)};
  }
}

}  // namespace qs::cardstore

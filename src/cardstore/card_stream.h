// Reading and writing a card file card by card through a file slot, a block at a time: the
// CardReader walks the blocks of an open file in its slot's buffer, the CardWriter collects cards
// in a block buffer and appends every full block of 200, so that only the last block is short.
// Saving, sorting, extract and combine, and the card generator use them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "cardstore/card_block_codec.h"
#include "cardstore/card_file.h"
#include "cardstore/file_slot.h"

namespace qs::cardstore {

class CardReader {
 public:
  // The slot must be open and positioned at a block (after its header); it reads into its own
  // buffer (capacity 32,002), a block per call. With a larger read-ahead buffer (a few blocks at
  // least) it reads as many blocks as fit per call instead, checking each as read block does.
  CardReader(FileSlotTable& slots, int slot, std::span<std::uint8_t> ahead = {});
  CardReader(const CardReader&) = delete;
  CardReader& operator=(const CardReader&) = delete;

  // The next card, or nullptr at the end of the file or on an error (see status()). The card
  // stays valid until the next call.
  const CardRecord* next();
  // The card next() would give, without taking it.
  const CardRecord* peek();
  // The cards left in the block in hand, the next one first (empty at the end or on an error).
  std::span<const CardRecord> rest_of_block();
  // Takes n cards of rest_of_block().
  void skip(int n) {
    pos_ += n;
    taken_ += static_cast<std::uint64_t>(n);
  }
  DosStatus status() const { return status_; }
  // Cards taken so far.
  std::uint64_t taken() const { return taken_; }

 private:
  bool fill();
  bool fill_ahead();
  const CardRecord* cards() const;
  FileSlotTable& slots_;
  int slot_;
  std::optional<BlockStream> ahead_;    // with a read-ahead buffer
  const CardRecord* ahead_cards_ = nullptr;  // the block in hand there
  int pos_ = 0;
  int count_ = 0;
  bool ended_ = false;
  DosStatus status_{};
  std::uint64_t taken_ = 0;
};

class CardWriter {
 public:
  // The slot must be created with its header written; `block` is the output buffer, which this
  // writer gives the slot for its appends. With a batch buffer of a few blocks at least, full
  // blocks are collected there and appended many at a time.
  CardWriter(FileSlotTable& slots, int slot, BlockBuffer& block, std::span<std::uint8_t> batch = {});

  // Adds a card with state byte 0; a full block goes to the file. False once an append failed.
  [[nodiscard]] bool put(const CardRecord& card);
  // The same for n cards in a row (a run of file cards that pass through unchanged).
  [[nodiscard]] bool put_many(const CardRecord* cards, int n);
  // Appends the last, shorter block if it holds any card.
  [[nodiscard]] bool finish();
  DosStatus status() const { return status_; }
  std::uint64_t written() const { return written_; }

 private:
  [[nodiscard]] bool flush_block();
  [[nodiscard]] bool flush_batch();
  FileSlotTable& slots_;
  int slot_;
  BlockBuffer& block_;
  std::span<std::uint8_t> batch_;
  std::size_t batch_start_ = 0;  // where the block being filled starts in the batch
  int batch_cards_ = 0;          // cards in that block
  DosStatus status_{};
  std::uint64_t written_ = 0;
};

}  // namespace qs::cardstore

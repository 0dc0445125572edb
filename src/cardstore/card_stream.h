// Reading and writing a card file card by card through a file slot, a block at a time: the
// CardReader walks the blocks of an open file in its slot's buffer, the CardWriter collects cards
// in a block buffer and appends every full block of 200, so that only the last block is short.
// Saving, sorting, extract and combine, and the card generator use them.
#pragma once

#include <cstdint>

#include "cardstore/card_file.h"
#include "cardstore/file_slot.h"

namespace qs::cardstore {

class CardReader {
 public:
  // The slot must be open and positioned at a block (after its header); it reads into its own
  // buffer (capacity 32,002).
  CardReader(FileSlotTable& slots, int slot);

  // The next card, or nullptr at the end of the file or on an error (see status()). The card
  // stays valid until the next call.
  const CardRecord* next();
  // The card next() would give, without taking it.
  const CardRecord* peek();
  DosStatus status() const { return status_; }
  // Cards taken so far.
  std::uint64_t taken() const { return taken_; }

 private:
  bool fill();
  FileSlotTable& slots_;
  int slot_;
  int pos_ = 0;
  int count_ = 0;
  bool ended_ = false;
  DosStatus status_{};
  std::uint64_t taken_ = 0;
};

class CardWriter {
 public:
  // The slot must be created with its header written; `block` is the output buffer, which this
  // writer gives the slot for its appends.
  CardWriter(FileSlotTable& slots, int slot, BlockBuffer& block);

  // Adds a card with state byte 0; a full block goes to the file. False once an append failed.
  bool put(const CardRecord& card);
  // Appends the last, shorter block if it holds any card.
  bool finish();
  DosStatus status() const { return status_; }
  std::uint64_t written() const { return written_; }

 private:
  bool flush_block();
  FileSlotTable& slots_;
  int slot_;
  BlockBuffer& block_;
  DosStatus status_{};
  std::uint64_t written_ = 0;
};

}  // namespace qs::cardstore

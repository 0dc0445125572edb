// The writer of a sort's new version: TEMPFILE.CFD (slot 2) with the given header, the sorted
// cards in blocks of 200 (only the last one short) gathered into large writes, then flushed and
// renamed over the file being sorted in one step. A writer that is not finished removes
// TEMPFILE.CFD, so a failed sort leaves nothing behind and the file as it was. Used by the card
// sort (card_sort.h) on both of its paths.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_sort.h"
#include "cardstore/file_slot.h"

namespace qs::cardstore {

class SortedFileWriter {
 public:
  // `target`: the slot of the file the new version replaces.
  SortedFileWriter(FileSlotTable& slots, int target);
  ~SortedFileWriter();
  SortedFileWriter(const SortedFileWriter&) = delete;
  SortedFileWriter& operator=(const SortedFileWriter&) = delete;

  // Creates TEMPFILE.CFD beside the target's file and writes the 32 header bytes as given;
  // `expected_cards` (0 when not known) keeps the write buffer small for a small file and is the
  // total the progress is told. A target that may not be written is refused first, with its
  // message (DiskError, the DOS code).
  [[nodiscard]] bool open(const CardFileHeader& header, std::uint64_t expected_cards = 0);
  // The bytes the writer holds for the new version while it is open.
  std::size_t buffer_bytes() const { return buffer_.capacity(); }
  // Called with the cards written and the expected total after every large write, and with the
  // final count twice when the new version is complete.
  void set_progress(std::function<void(std::uint64_t, std::uint64_t)> progress) { progress_ = std::move(progress); }
  // Adds a card with state byte 0.
  [[nodiscard]] bool put(const CardRecord& card);
  // Adds `count` cards, card_at(k) the k-th; with `threads` above 1 the next large write is
  // gathered on a second thread while one is written.
  // Only put() calls may come before; finish_and_replace() must follow.
  [[nodiscard]] bool put_all(std::size_t count, const std::function<const CardRecord*(std::size_t)>& card_at, int threads);
  // The last block, flush, and the new version in place of the target's file (closed first).
  [[nodiscard]] bool finish_and_replace();

  CardSortStop stop() const { return stop_; }
  std::uint16_t dos_code() const { return code_; }
  std::uint64_t written() const { return written_; }

 private:
  [[nodiscard]] bool fail(CardSortStop why, std::uint16_t code);
  [[nodiscard]] bool write_out();
  void abandon();

  FileSlotTable& slots_;
  int target_;
  NewVersion version_;
  // TEMPFILE.CFD's slot, named beside the target while the new version is written.
  std::optional<BorrowedSlot> scratch_;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> spare_;  // the next write gathered while one is written
  std::size_t used_ = 0;
  std::size_t block_start_ = 0;
  int in_block_ = 0;
  bool open_ = false;
  CardSortStop stop_ = CardSortStop::None;
  std::uint16_t code_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t expected_ = 0;
  std::function<void(std::uint64_t, std::uint64_t)> progress_;
};

}  // namespace qs::cardstore

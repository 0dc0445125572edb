// The record reader of the import: cuts the records of a text mailing list out of the pieces in
// which the file is read (up to 16,000 bytes each). A record is REC lines; a carriage return, a
// carriage return and line feed, or a lone line feed ends a line, and a form feed ends the record
// at once. The soft line end 0x8D and the page break 0x8C count as a carriage return and a form
// feed; every other byte, PC letters included, is taken as it stands. Each line end is kept in
// the record as one carriage return. A record that runs over the end of a piece goes on in the next one,
// so nothing is read twice; a record still unfinished when the file ends is dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qs::listops {

inline constexpr std::size_t kRecordRoom = 383;  // further characters of a record are dropped

class RecordReader {
 public:
  explicit RecordReader(int rec) : rec_(rec < 1 ? 1 : rec) {}

  // Takes bytes of `piece` from `pos` on. True when a record is complete (pos is then just past
  // it and record() holds it); false when the piece is used up with the record unfinished.
  bool next(std::span<const std::uint8_t> piece, std::size_t& pos);

  // The record just completed: its lines, each ended by a carriage return.
  std::span<const std::uint8_t> record() const { return {buffer_.data(), length_}; }
  // A record has begun and is not complete yet (what the end of the file drops).
  bool in_progress() const { return in_progress_; }

 private:
  void store(std::uint8_t c) {
    if (length_ < kRecordRoom) buffer_[length_++] = c;
  }

  int rec_;
  std::array<std::uint8_t, kRecordRoom> buffer_{};
  std::size_t length_ = 0;
  int lines_ = 0;
  bool in_progress_ = false;
  bool complete_ = false;   // the record in the buffer was handed out; the next byte starts anew
  bool after_cr_ = false;   // a line feed next is the second half of a CR LF pair
};

}  // namespace qs::listops

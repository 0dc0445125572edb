#include "cardstore/sorted_file_writer.h"

#include <cstring>

#include "cardstore/le_bytes.h"
#include "ui/indicators.h"

namespace qs::cardstore {
namespace {

// Blocks gathered before one write: about two megabytes.
constexpr std::size_t kBlocksPerWrite = 64;

}  // namespace

SortedFileWriter::SortedFileWriter(FileSlotTable& slots) : slots_(slots) {}

SortedFileWriter::~SortedFileWriter() {
  if (open_) abandon();
}

void SortedFileWriter::abandon() {
  slots_.close(slot::kTemp);
  slots_.machine().disk().remove(slots_.at(slot::kTemp).name);
  open_ = false;
}

bool SortedFileWriter::fail(CardSortStop why, std::uint16_t code) {
  if (stop_ == CardSortStop::None) {
    stop_ = why;
    code_ = code;
  }
  if (open_) abandon();
  return false;
}

bool SortedFileWriter::open(const CardFileHeader& header) {
  DosStatus st = slots_.create(slot::kTemp);
  if (!st) return fail(CardSortStop::DiskError, st.code);
  open_ = true;
  buffer_.resize(kHeaderSize + kBlocksPerWrite * kBlockBytes);
  std::memcpy(buffer_.data(), header.bytes.data(), kHeaderSize);
  used_ = kHeaderSize;
  block_start_ = used_;
  in_block_ = 0;
  return true;
}

bool SortedFileWriter::write_out() {
  if (used_ == 0) return true;
  ui::IndicatorScope wait(slots_.screen(), ui::Indicator::Wait);
  std::size_t written = 0;
  DosStatus st = slots_.machine().disk().write(slots_.at(slot::kTemp).handle, buffer_.data(), used_, written);
  if (!st) return fail(CardSortStop::DiskError, st.code);
  if (written < used_) return fail(CardSortStop::DiskFull, doserr::kShortWrite);
  used_ = 0;
  return true;
}

bool SortedFileWriter::put(const CardRecord& card) {
  if (!open_) return false;
  std::uint8_t* b = buffer_.data();
  if (in_block_ == 0) {
    block_start_ = used_;
    used_ += 2;
  }
  std::memcpy(b + used_, card.bytes.data(), kCardSize);
  b[used_ + card_offset::kState] = CARD_STORED;
  used_ += kCardSize;
  ++written_;
  if (++in_block_ == kCardsPerBlock) {
    put_u16(buffer_, block_start_, static_cast<std::uint16_t>(in_block_));
    in_block_ = 0;
    if (used_ + kBlockBytes > buffer_.size()) return write_out();
  }
  return true;
}

bool SortedFileWriter::finish_and_replace(int slot) {
  if (!open_) return false;
  if (in_block_ > 0) put_u16(buffer_, block_start_, static_cast<std::uint16_t>(in_block_));
  in_block_ = 0;
  if (!write_out()) return false;
  // The new version reaches the disk before it takes the old one's place in a single rename;
  // the old file is never deleted first.
  DosStatus st = slots_.flush(slot::kTemp);
  if (!st) return fail(CardSortStop::DiskError, st.code);
  slots_.close(slot::kTemp);
  slots_.close(slot);
  st = slots_.replace(slot::kTemp, slot);
  if (!st) return fail(CardSortStop::DiskError, st.code);
  open_ = false;
  return true;
}

}  // namespace qs::cardstore

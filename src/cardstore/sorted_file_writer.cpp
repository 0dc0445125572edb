#include "cardstore/sorted_file_writer.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "cardstore/card_block_codec.h"

namespace qs::cardstore {
namespace {

// Blocks gathered before one write: about four megabytes, large enough that the writes cost
// little and small beside the cards a sort holds.
constexpr std::size_t kBlocksPerWrite = 128;

}  // namespace

SortedFileWriter::SortedFileWriter(FileSlotTable& slots, int target)
    : slots_(slots), target_(target) {}

SortedFileWriter::~SortedFileWriter() {
  if (open_) abandon();
}

// scratch_ is released last because the file's name is read through the slot it holds.
void SortedFileWriter::abandon() {
  // Given up after a failure the caller reports; a scratch file left behind is created afresh
  // by the next writer.
  slots_.close_quietly(slot::kTemp);
  (void)slots_.machine().disk().remove(slots_.at(slot::kTemp).name);  // see above
  scratch_.reset();
  open_ = false;
}

// Keeps only the first failure's reason and code, so a later one cannot hide the cause. Returns
// false for callers to pass straight on; once abandon() has cleared open_, put() and
// finish_and_replace() refuse.
bool SortedFileWriter::fail(CardSortStop why, std::uint16_t code) {
  if (stop_ == CardSortStop::None) {
    stop_ = why;
    code_ = code;
  }
  if (open_) abandon();
  return false;
}

bool SortedFileWriter::open(const CardFileHeader& header, std::uint64_t expected_cards) {
  scratch_.emplace(slots_, slot::kTemp);
  DosStatus st = slots_.begin_new_version(slot::kTemp, target_, version_);
  if (!st) {
    slots_.notices().not_written(slots_.at(target_).name, st.code);
    return fail(CardSortStop::DiskError, st.code);
  }
  open_ = true;
  st = slots_.create(slot::kTemp);
  if (!st) return fail(CardSortStop::DiskError, st.code);
  std::uint64_t blocks = kBlocksPerWrite;
  if (expected_cards > 0) blocks = std::min<std::uint64_t>(blocks, expected_cards / kCardsPerBlock + 1);
  buffer_.resize(kHeaderSize + static_cast<std::size_t>(blocks) * kBlockBytes);
  std::memcpy(buffer_.data(), header.bytes.data(), kHeaderSize);
  used_ = kHeaderSize;
  block_start_ = used_;
  in_block_ = 0;
  expected_ = expected_cards;
  if (progress_) progress_(0, expected_);
  return true;
}

bool SortedFileWriter::write_out() {
  if (used_ == 0) return true;
  ui::WorkScope wait(slots_.notices(), ui::StoreNotices::Work::Wait);
  std::size_t written = 0;
  DosStatus st = slots_.machine().disk().write(slots_.at(slot::kTemp).handle, buffer_.data(), used_, written);
  if (!st) return fail(CardSortStop::DiskError, st.code);
  if (written < used_) return fail(CardSortStop::DiskFull, doserr::kShortWrite);
  used_ = 0;
  if (progress_) progress_(written_, std::max(expected_, written_));
  return true;
}

bool SortedFileWriter::put(const CardRecord& card) {
  if (!open_) return false;
  std::uint8_t* b = buffer_.data();
  if (in_block_ == 0) {
    block_start_ = used_;
    // Room for the block's count, filled in when the block is full or by finish_and_replace().
    used_ += 2;
  }
  std::memcpy(b + used_, card.bytes.data(), kCardSize);
  b[used_ + card_offset::kState] = CARD_STORED;
  used_ += kCardSize;
  ++written_;
  if (++in_block_ == kCardsPerBlock) {
    put_block_count(buffer_, block_start_, static_cast<std::size_t>(in_block_));
    in_block_ = 0;
    // Writing now means the next block starts with room for all its cards, so put() needs no check
    // per card.
    if (used_ + kBlockBytes > buffer_.size()) return write_out();
  }
  return true;
}

bool SortedFileWriter::put_all(std::size_t count, const std::function<const CardRecord*(std::size_t)>& card_at,
                               int threads) {
  std::size_t done = 0;
  // Single cards up to a block boundary, then whole blocks straight into the buffer.
  while (done < count && in_block_ != 0) {
    if (!put(*card_at(done++))) return false;
  }
  if (done == count) return true;
  if (!open_) return false;
  // Cards [from, from + take) as blocks at `base`; the bytes they take.
  auto gather = [&](std::uint8_t* base, std::size_t from, std::size_t take) {
    const std::size_t blocks = (take + kCardsPerBlock - 1) / kCardsPerBlock;
    for (std::size_t b = 0; b < blocks; ++b) {
      const std::size_t first = b * kCardsPerBlock;
      const std::size_t n = std::min<std::size_t>(kCardsPerBlock, take - first);
      std::uint8_t* at = base + b * kBlockBytes;
      put_block_count(std::span<std::uint8_t>(at, 2), 0, n);
      at += 2;
      for (std::size_t k = 0; k < n; ++k, at += kCardSize) {
        if (k + 8 < n) __builtin_prefetch(card_at(from + first + k + 8));
        std::memcpy(at, card_at(from + first + k)->bytes.data(), kCardSize);
        at[card_offset::kState] = CARD_STORED;
      }
    }
    return (blocks - 1) * kBlockBytes + 2 + kCardSize * (take - (blocks - 1) * kCardsPerBlock);
  };
  // The first cards fill what is left of the buffer; from then on, while one buffer is written
  // the next is gathered beside it on a second thread, so that the writing never waits for the
  // cards (a sort of many cards is bound by its writing).
  std::size_t room = (buffer_.size() - used_) / kBlockBytes;
  if (room == 0) {
    if (!write_out()) return false;
    room = buffer_.size() / kBlockBytes;
  }
  std::size_t take = std::min(count - done, room * kCardsPerBlock);
  used_ += gather(buffer_.data() + used_, done, take);
  written_ += take;
  done += take;
  const std::size_t per_buffer = buffer_.size() / kBlockBytes * kCardsPerBlock;
  if (done < count && spare_.size() != buffer_.size()) spare_.resize(buffer_.size());
  while (done < count) {
    take = std::min(count - done, per_buffer);
    std::size_t next_used = 0;
    bool ok = true;
    if (threads > 1) {
      std::thread next([&] { next_used = gather(spare_.data(), done, take); });
      ok = write_out();
      next.join();
    } else {
      ok = write_out();
      if (ok) next_used = gather(spare_.data(), done, take);
    }
    if (!ok) return false;
    buffer_.swap(spare_);
    used_ = next_used;
    written_ += take;
    done += take;
  }
  return true;
}

bool SortedFileWriter::finish_and_replace() {
  if (!open_) return false;
  if (in_block_ > 0) put_block_count(buffer_, block_start_, static_cast<std::size_t>(in_block_));
  in_block_ = 0;
  if (!write_out()) return false;
  // The new version reaches the disk before it takes the old one's place in a single rename;
  // the old file is never deleted first.
  slots_.close_quietly(target_);  // only read
  DosStatus st = slots_.put_new_version_in_place(slot::kTemp, version_);
  if (!st) return fail(CardSortStop::DiskError, st.code);
  scratch_.reset();
  // Keeps the destructor from abandoning a version already in place.
  open_ = false;
  if (progress_) progress_(written_, written_);
  return true;
}

}  // namespace qs::cardstore

/*
 * Turns the blocks of a file slot into a run of cards, and a run of cards back into blocks. On the
 * reading side fill() loads a block only when the one in hand is used up, from the slot's buffer
 * or from the read-ahead stream. On the writing side cards gather in the block buffer or in the
 * batch, and finish() has to be the last call, since cards still gathered reach the file only
 * then. A failed status is kept and stops further reads and writes.
 */
#include "cardstore/card_stream.h"

#include <algorithm>
#include <cstring>

namespace qs::cardstore {

CardReader::CardReader(FileSlotTable& slots, int slot, std::span<std::uint8_t> ahead) : slots_(slots), slot_(slot) {
  // A buffer shorter than two blocks is ignored, and reading then goes through the slot's own
  // buffer.
  if (ahead.size() >= 2 * kBlockBytes) {
    ahead_.emplace([this](std::span<std::uint8_t> into, std::size_t& got) { return slots_.read_raw(slot_, into, got); },
                   ahead);
  }
}

const CardRecord* CardReader::cards() const {
  if (ahead_) return ahead_cards_;
  return reinterpret_cast<const CardRecord*>(slots_.at(slot_).buffer.data() + 4);
}

bool CardReader::fill() {
  if (ahead_) return fill_ahead();
  // A loop, so that a block without a whole card is passed over and the next one read.
  while (pos_ >= count_) {
    if (ended_ || status_.failed) return false;
    status_ = slots_.read_block(slot_);
    if (status_.failed) return false;
    FileSlot& f = slots_.at(slot_);
    if (f.byte_count() == 0) {
      ended_ = true;
      return false;
    }
    // Two bytes of the block are not card data: 322 bytes give (322 - 2) / 160 = 2 cards.
    count_ = f.byte_count() < 2 + kCardSize ? 0 : static_cast<int>((f.byte_count() - 2) / kCardSize);
    pos_ = 0;
  }
  return true;
}

bool CardReader::fill_ahead() {
  while (pos_ >= count_) {
    if (ended_ || status_.failed) return false;
    std::span<const CardRecord> block = ahead_->next();
    if (block.empty()) {
      // An empty span has three meanings, told apart in this order: a failed read, a faulty block,
      // the end of the file.
      if (ahead_->status().failed) status_ = ahead_->status();
      else if (ahead_->fault() != BlockFault::None) status_ = DosStatus::error(kNotCardFile);
      else ended_ = true;
      return false;
    }
    ahead_cards_ = block.data();
    count_ = static_cast<int>(block.size());
    pos_ = 0;
  }
  return true;
}

const CardRecord* CardReader::peek() {
  if (!fill()) return nullptr;
  return cards() + pos_;
}

std::span<const CardRecord> CardReader::rest_of_block() {
  if (!fill()) return {};
  return {cards() + pos_, static_cast<std::size_t>(count_ - pos_)};
}

const CardRecord* CardReader::next() {
  const CardRecord* c = peek();
  if (c) {
    ++pos_;
    ++taken_;
  }
  return c;
}

CardWriter::CardWriter(FileSlotTable& slots, int slot, BlockBuffer& block, std::span<std::uint8_t> batch)
    : slots_(slots), slot_(slot), block_(block), batch_(batch.size() >= 2 * kBlockBytes ? batch : std::span<std::uint8_t>{}) {
  block_.clear();
  // append_block() is given only the slot number, so it relies on this buffer, which must outlive
  // the writer's appends.
  slots_.set_buffer(slot_, block_);
}

bool CardWriter::flush_block() {
  // With no cards waiting this succeeds without an append, so finish() adds no empty block after a
  // full one.
  if (block_.card_count() == 0) return true;
  status_ = slots_.append_block(slot_);
  if (status_.failed) return false;
  written_ += static_cast<std::uint64_t>(block_.card_count());
  block_.clear();
  return true;
}

bool CardWriter::flush_batch() {
  // Whole blocks plus the open one: 3 cards there add 2 + 3 * 160 = 482 bytes.
  std::size_t used = batch_start_ + (batch_cards_ > 0 ? 2 + kCardSize * static_cast<std::size_t>(batch_cards_) : 0);
  if (batch_cards_ > 0) put_block_count(batch_, batch_start_, static_cast<std::size_t>(batch_cards_));
  if (used == 0) return true;
  status_ = slots_.append_blocks(slot_, batch_.subspan(0, used));
  if (status_.failed) return false;
  written_ += (batch_start_ / kBlockBytes) * kCardsPerBlock + static_cast<std::uint64_t>(batch_cards_);
  batch_start_ = 0;
  batch_cards_ = 0;
  return true;
}

bool CardWriter::put(const CardRecord& card) { return put_many(&card, 1); }

bool CardWriter::put_many(const CardRecord* cards, int n) {
  while (n > 0) {
    if (status_.failed) return false;
    if (!batch_.empty()) {
      // A full block is closed only when another card arrives, so finish() may still find 200
      // cards in the open one.
      if (batch_cards_ == kCardsPerBlock) {
        // The block is full: its count goes in, and the next block starts after it.
        put_block_count(batch_, batch_start_, kCardsPerBlock);
        batch_start_ += kBlockBytes;
        batch_cards_ = 0;
        if (batch_start_ + kBlockBytes > batch_.size() && !flush_batch()) return false;
      }
      int take = std::min(n, kCardsPerBlock - batch_cards_);
      std::uint8_t* to = batch_.data() + batch_start_ + 2 + kCardSize * static_cast<std::size_t>(batch_cards_);
      std::memcpy(to, cards, kCardSize * static_cast<std::size_t>(take));
      // The state byte is set in the copy; the caller's card stays as it was.
      for (int i = 0; i < take; ++i) to[kCardSize * static_cast<std::size_t>(i) + card_offset::kState] = CARD_STORED;
      batch_cards_ += take;
      cards += take;
      n -= take;
      continue;
    }
    int have = block_.card_count();
    int take = std::min(n, kCardsPerBlock - have);
    std::memcpy(&block_.card(have), cards, kCardSize * static_cast<std::size_t>(take));
    for (int i = 0; i < take; ++i) block_.card(have + i).set_state(CARD_STORED);
    block_.set_card_count(have + take);
    cards += take;
    n -= take;
    if (block_.full() && !flush_block()) return false;
  }
  return true;
}

bool CardWriter::finish() {
  if (status_.failed) return false;
  return batch_.empty() ? flush_block() : flush_batch();
}

}  // namespace qs::cardstore

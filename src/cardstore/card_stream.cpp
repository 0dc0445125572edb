#include "cardstore/card_stream.h"

namespace qs::cardstore {

CardReader::CardReader(FileSlotTable& slots, int slot) : slots_(slots), slot_(slot) {}

bool CardReader::fill() {
  while (pos_ >= count_) {
    if (ended_ || status_.failed) return false;
    status_ = slots_.read_block(slot_);
    if (status_.failed) return false;
    FileSlot& f = slots_.at(slot_);
    if (f.byte_count() == 0) {
      ended_ = true;
      return false;
    }
    count_ = f.byte_count() < 2 + kCardSize ? 0 : static_cast<int>((f.byte_count() - 2) / kCardSize);
    pos_ = 0;
  }
  return true;
}

const CardRecord* CardReader::peek() {
  if (!fill()) return nullptr;
  return reinterpret_cast<const CardRecord*>(slots_.at(slot_).buffer.data() + 4 + kCardSize * pos_);
}

const CardRecord* CardReader::next() {
  const CardRecord* c = peek();
  if (c) {
    ++pos_;
    ++taken_;
  }
  return c;
}

CardWriter::CardWriter(FileSlotTable& slots, int slot, BlockBuffer& block) : slots_(slots), slot_(slot), block_(block) {
  block_.clear();
  slots_.set_buffer(slot_, block_);
}

bool CardWriter::flush_block() {
  if (block_.card_count() == 0) return true;
  status_ = slots_.append_block(slot_);
  if (status_.failed) return false;
  written_ += static_cast<std::uint64_t>(block_.card_count());
  block_.clear();
  return true;
}

bool CardWriter::put(const CardRecord& card) {
  if (status_.failed) return false;
  int n = block_.card_count();
  block_.card(n) = card;
  block_.card(n).set_state(CARD_STORED);
  block_.set_card_count(n + 1);
  if (block_.full()) return flush_block();
  return true;
}

bool CardWriter::finish() {
  if (status_.failed) return false;
  return flush_block();
}

}  // namespace qs::cardstore

#include "selection/selection_engine.h"

#include <algorithm>

#include "ui/store_messages.h"
#include "selection/card_test.h"

namespace qs::listops {

using cardstore::FileSlotTable;
namespace slot = cardstore::slot;

SelectionEngine::SelectionEngine(FileSlotTable& slots, ui::ScreenUnit& s, const SelectionCriteria& criteria,
                                 cardstore::BlockBuffer& card_block, cardstore::BlockBuffer& selection,
                                 bool other_file, int segment_size)
    : slots_(slots),
      s_(s),
      criteria_(criteria),
      block_(card_block),
      selection_(selection),
      other_file_(other_file),
      size_(std::clamp(segment_size, 1, cardstore::kCardsPerBlock)),
      test_(&card_test) {}

void SelectionEngine::close() {
  if (slot_ != 0) slots_.close_quietly(slot_);  // only read
  slot_ = 0;
  index_ = count_ = 0;
}

void SelectionEngine::stop(bool damaged) {
  close();
  finished_ = true;
  damaged_ = damaged_ || damaged;
}

// Opens the next MASTER FILE of the range that exists; false when none is left or one is not a
// card file (the selection then ends).
bool SelectionEngine::open_next_master() {
  while (next_digit_ <= last_digit_) {
    const int n = slot::master(next_digit_++);
    slots_.set_buffer(n, block_);
    DosStatus st = slots_.open(n);
    if (!st) continue;  // a MASTER FILE that does not exist holds no cards
    st = slots_.read_header(n);
    if (!st) {
      if (st.code == cardstore::kNotCardFile) ui::show_not_card_file(s_, slots_.at(n).name);
      stop(true);
      return false;
    }
    slot_ = n;
    index_ = count_ = 0;
    file_card_ = 0;
    return true;
  }
  return false;
}

const cardstore::CardRecord* SelectionEngine::next_match() {
  while (!finished_) {
    if (slot_ == 0) {
      if (other_file_ || !open_next_master()) {
        finished_ = true;
        break;
      }
    }
    if (index_ >= count_) {
      DosStatus st = slots_.read_block(slot_);
      if (!st) {
        if (st.code == cardstore::kNotCardFile) ui::show_not_card_file(s_, slots_.at(slot_).name);
        stop(true);
        break;
      }
      count_ = slots_.at(slot_).byte_count() == 0 ? 0 : block_.card_count();
      index_ = 0;
      if (count_ == 0) {  // the end of this file
        close();
        continue;
      }
    }
    while (index_ < count_) {
      const cardstore::CardRecord& card = block_.card(index_++);
      ++file_card_;
      if (cardstore::card_content_damage(card) != cardstore::CardDamage::None) {
        // Shown and passed over: it must neither be taken as a card (its texts or digits cannot
        // be trusted on a label or in a letter) nor end a MASTER FILE's walk early, so the cards
        // after it are still found.
        if (damage_notice_) damage_notice_(slots_.at(slot_).name, file_card_, card);
        else ui::show_damaged_card_skipped(s_, slots_.at(slot_).name, file_card_);
        continue;
      }
      if (zip_above_high(card, criteria_)) {
        // A MASTER FILE is in ZIP order: nothing after this card is in range.
        if (!other_file_) {
          close();
          break;
        }
        continue;
      }
      if (test_(card, criteria_)) return &card;
    }
  }
  return nullptr;
}

void SelectionEngine::select_next() {
  selection_.clear();
  if (!started_) {
    started_ = true;
    if (other_file_) {
      slot_ = slot::kCardFile;
      slots_.set_buffer(slot_, block_);
      file_card_ = 0;
    } else {
      next_digit_ = std::min(criteria_.low_zip[0] & 0x0F, 9);
      last_digit_ = std::min(criteria_.high_zip[0] & 0x0F, 9);
    }
  }
  more_ = false;
  int selected = 0;
  while (selected < size_) {
    const cardstore::CardRecord* card = next_match();
    if (!card) break;
    cardstore::CardRecord& copy = selection_.card(selected++);
    copy = *card;
    copy.set_state(cardstore::CARD_STORED);
  }
  selection_.set_card_count(selected);
  if (selected < size_) return;
  if (!look_ahead_) {
    more_ = true;
    return;
  }
  // The card found stays where it is, in the block now held: the next segment begins with it.
  if (next_match()) {
    --index_;
    --file_card_;
    more_ = true;
  }
}

}  // namespace qs::listops

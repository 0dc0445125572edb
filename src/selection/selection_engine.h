// The selection engine: walks the MASTER FILES of the ZIP range in ZIP order, or one other card
// file, applies the card test to every card and gathers the cards that pass into the selection
// buffer, a segment of at most S cards at a time. Between segments the file being read stays
// open with its block in the card block buffer, so the next segment goes on at the next card.
// QSETLIST's print and export runs and the card editor's review drive it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cardstore/card_file.h"
#include "cardstore/file_slot.h"
#include "selection/selection_criteria.h"
#include "ui/screen_unit.h"

namespace qs::listops {

inline constexpr int kListSegmentSize = 200;

class SelectionEngine {
 public:
  // other_file: read the other-card-file slot (already open and past its header) instead of the
  // MASTER FILES. segment_size: 1 to 200.
  SelectionEngine(cardstore::FileSlotTable& slots, ui::ScreenUnit& s, const SelectionCriteria& criteria,
                  cardstore::BlockBuffer& card_block, cardstore::BlockBuffer& selection, bool other_file,
                  int segment_size);

  // The test a card must pass; the card test of the criteria unless a caller outside the
  // screens (cfdtool find) puts its own in front of it.
  using CardTest = bool (*)(const cardstore::CardRecord&, const SelectionCriteria&);
  void set_card_test(CardTest test) { test_ = test; }

  // Told each damaged card the walk passes over (its file and its number there, from 1); without
  // one the screen shows "DAMAGED CARD SKIPPED". cfdtool find names them on standard error.
  using DamageNotice = std::function<void(const std::string& file, std::uint64_t number, const cardstore::CardRecord& card)>;
  void set_damage_notice(DamageNotice notice) { damage_notice_ = std::move(notice); }

  // Empties the selection buffer and fills it with the next segment's cards.
  void select_next();

  // With look-ahead, a full segment is followed by a search for one more card that meets the
  // criteria: more() is then true only when there is one, and the next segment starts with it.
  // The review and QSETLIST's runs count a selection of exactly one segment as complete that way.
  void set_look_ahead(bool on) { look_ahead_ = on; }

  // More cards may follow the segment just selected (with look-ahead: do follow).
  bool more() const { return more_; }
  int segment_size() const { return size_; }
  // A MASTER FILE that is not a card file, or a damaged block, ended the selection early.
  bool stopped_by_damage() const { return damaged_; }
  // Closes the file being read, if any.
  void close();

 private:
  bool open_next_master();
  void stop(bool damaged);
  // The next card that meets the criteria, the walk moved past it; null when none is left.
  const cardstore::CardRecord* next_match();

  cardstore::FileSlotTable& slots_;
  ui::ScreenUnit& s_;
  const SelectionCriteria& criteria_;
  cardstore::BlockBuffer& block_;
  cardstore::BlockBuffer& selection_;
  bool other_file_;
  int size_;
  CardTest test_;
  DamageNotice damage_notice_;

  bool look_ahead_ = false;
  bool started_ = false;
  bool more_ = false;
  bool finished_ = false;
  bool damaged_ = false;
  int slot_ = 0;        // the file being read, 0 for none
  int next_digit_ = 0;  // the next MASTER FILE to open
  int last_digit_ = 9;
  int index_ = 0;       // the next card of the block in the card block buffer
  std::uint64_t file_card_ = 0;  // cards of the open file read so far (the number of the last)
  int count_ = 0;
};

}  // namespace qs::listops

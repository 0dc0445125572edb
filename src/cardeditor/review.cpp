#include "cardeditor/review.h"

#include <array>
#include <optional>
#include <string>

#include "cardeditor/card_file_prompt.h"
#include "cardeditor/card_form.h"
#include "cardeditor/held_changes.h"
#include "cardeditor/help_messages.h"
#include "cardstore/dates.h"
#include "cardstore/saving.h"
#include "ui/store_messages.h"
#include "selection/selection_engine.h"
#include "selection/selection_run.h"
#include "vocabulary/chain_exit.h"
#include "ui/field_editor.h"
#include "ui/file_messages.h"

namespace qs::cardeditor {

using cardstore::CARD_DELETE;
using cardstore::CARD_INSERT;
using cardstore::CARD_STORED;
using cardstore::CardRecord;
namespace slot = cardstore::slot;

namespace {

constexpr std::uint8_t kNormal = ui::attr::kNormal;

constexpr std::string_view kLastCard = "LAST CARD WHICH MEETS SELECTION CRITERIA";
constexpr std::string_view kNoCards = "NO CARDS MEET SELECTION CRITERIA";
constexpr std::string_view kUnsorted = "UNSORTED FILE-MUST SORT BEFORE MAKING CHANGES";
constexpr std::string_view kDeleting = "Deleting this entry.";
constexpr std::string_view kChanging = "Changing this entry.";
constexpr std::string_view kConfirmDelete = "Please confirm: Delete this entry? ";

enum class BrowseEnd { Segment, Finished, Quit };

class Review {
 public:
  Review(CardEditor& ed, bool other_files)
      : ed_(ed), d_(ed.d), s_(ed.d.screen()), slots_(ed.slots), buffers_{ed.entry, ed.change, ed.file} {
    target_.other_files = other_files;
  }

  void run() {
    s_.write_at(0, 27, "DEFINING FILE SEARCH CRITERIA", kNormal);
    sorted_ = true;
    if (!target_.other_files) ed_.current_order = cardstore::kStandardSortOrder;
    if (target_.other_files && !choose_other_file()) return finish(false, false);
    target_.order = target_.other_files ? ed_.current_order : cardstore::kStandardSortOrder;

    if (!start_holding_file(ed_, buffers_, target_, holding_)) return finish(false, false);
    try {
      review_and_save();
    } catch (const HungUp&) {
      // The window closed: every change is in the holding file already; it is written once
      // more on the way out, and the next start saves it.
      // (During the save the change buffer is its output: the file was written just before.)
      if (engine_ && !saving_) holding_write();
      throw;
    }
  }

 private:
  void review_and_save() {
    ed_.entry.clear();
    listops::SelectionSetup setup{d_, slots_, ed_.criteria, ed_.current_order, ed_.other_file_name,
                                  ed_.file, ed_.entry, kSegmentSize};
    // The file is chosen already; the dialogue asks only for the criteria.
    if (!listops::define_criteria(setup, listops::select_kind::kExport)) return finish(true, false);

    d_.clear_help_lines();
    blank_row(0);
    ed_.change.clear();
    committed_ = 0;
    // Slot 1 takes the change buffer while the files are reviewed, the entry buffer again after.
    cardstore::BorrowedSlot holding(slots_, slot::kHolding);
    holding.set_buffer(ed_.change);
    offset_ = -kSegmentSize;
    engine_.emplace(slots_, s_, ed_.criteria, ed_.file, ed_.entry, target_.other_files, kSegmentSize);
    // A full segment is "more than" only when another card does follow: a selection of exactly
    // one segment shows its count and its last card as any other.
    engine_->set_look_ahead(true);

    bool keep = false;
    for (;;) {
      ed_.entry.clear();
      offset_ += kSegmentSize;
      engine_->select_next();
      count_ = ed_.entry.card_count();
      more_ = engine_->more();
      has_copy_.fill(false);
      BrowseEnd e = browse();
      if (e == BrowseEnd::Quit) {
        ed_.change.clear();
        break;
      }
      if (e == BrowseEnd::Segment && more_ && ed_.change.card_count() < kChangeBufferSaveAt) {
        committed_ = ed_.change.card_count();
        continue;
      }
      if (ed_.change.card_count() > 0) {
        engine_->close();
        // Every pending change goes into the holding file before the save begins, so that a
        // save cut short brings them all in at the next start: a card whose deletion copy was
        // saved into one file and whose new version was not yet in another is never lost. When
        // that write fails (its message has been shown) the save does not start, for that very
        // reason: the card files stay as they were and the holding file keeps what it held.
        holding_.warned_count = cardstore::kCardsPerBlock;
        DosStatus held = cardstore::holding_file_write(slots_, ed_.change, cardstore::HoldingImage::ChangeBuffer, holding_);
        if (!held) {
          keep = true;
          failure_ = "Cannot write " + slots_.at(slot::kHolding).name;
          break;
        }
        saving_ = true;
        cardstore::SaveOutcome o = cardstore::save_pending_changes(slots_, buffers_, target_, true);
        keep = !o.complete();
        failure_ = cardstore::save_failure(slots_, o);
      }
      break;
    }
    finish(true, keep);
  }

  // Step 7: the files closed, the holding file gone (or kept after a save that could not
  // finish); slot 1 gets the entry buffer back as review_and_save ends.
  void finish(bool holding_created, bool keep) {
    if (engine_) engine_->close();
    slots_.close_quietly(slot::kCardFile);  // only read
    slots_.close_quietly(slot::kHolding);   // written whole through new versions
    if (holding_created) cardstore::end_holding_file(slots_, keep, failure_);
    ed_.entry.clear();
  }

  void blank_row(int row) {
    s_.set_cursor(row, 12);
    s_.write_repeated(' ', 63, kNormal);
  }

  // --- the other file -----------------------------------------------------------------------

  bool choose_other_file() {
    s_.write_at(4, 12, "NAME OF FILE?", kNormal);
    for (;;) {
      if (!card_file_name_prompt(ed_, 3, 48)) return false;
      DosStatus st = slots_.open(slot::kCardFile);
      if (!st) {
        if (st.code == doserr::kFileNotFound) {
          if (ui::file_not_found(d_)) return false;
        } else {
          ui::file_name_invalid(d_);
        }
        continue;
      }
      if (!slots_.read_header(slot::kCardFile)) {
        ui::show_not_card_file(s_, slots_.at(slot::kCardFile).name);
        slots_.close_quietly(slot::kCardFile);  // only read
        continue;
      }
      break;
    }
    cardstore::CardFileHeader& h = slots_.header;
    cardstore::take_file_sort_order(h, ed_.current_order);
    s_.set_cursor(4, 12);
    s_.write_repeated(' ', 24, kNormal);
    if (ed_.current_order.unsorted()) {
      sorted_ = false;
      s_.two_tone_alert();
      d_.clear_help_lines();
      s_.write_at(1, 12, "WARNING", ui::attr::kBlinking);
      s_.write_string("-This is an UNSORTED FILE", 0x30);
      s_.timed_key_wait(9);
      d_.clear_help_lines();
    }
    return true;
  }

  // --- pending changes ----------------------------------------------------------------------

  // The pending changes a holding-file write would gather now: those of earlier segments and
  // every flagged card of this one.
  int pending() const {
    int n = committed_;
    for (int i = 0; i < ed_.entry.card_count(); ++i) {
      if (ed_.entry.card(i).state() != CARD_STORED) ++n;
    }
    return n;
  }

  // False, with a message, when `more` further pending cards would not fit the change buffer.
  bool room_for(int more) {
    if (pending() + more <= kChangeBufferCards) return true;
    s_.two_tone_alert();
    d_.clear_help_lines();
    s_.write_at(1, 12, "CHANGE BUFFER IS FULL-PLEASE PRESS ", kNormal);
    s_.write_string("END", ui::attr::kHighlight);
    s_.write_string(" TO SAVE YOUR WORK", kNormal);
    return false;
  }

  // Every change reaches the holding file at once: a window closed or a crash costs nothing
  // that was changed.
  void holding_write() {
    cardstore::rebuild_change_buffer(ed_.change, committed_, ed_.entry);
    // A write that fails shows its message; the changes stay in memory, and the write before
    // the save tries again (no save starts without it).
    (void)cardstore::holding_file_write(slots_, ed_.change, cardstore::HoldingImage::ChangeBuffer, holding_);
  }

  // --- the browser --------------------------------------------------------------------------

  void status_line(int n) {
    s_.set_cursor(24, 11);
    s_.write_repeated(' ', 69, kNormal);
    std::string t = "Card " + ui::number_text(n, 3);
    if (!more_) {
      t += " of " + ui::number_text(count_, 3);
    } else {
      t += " of more than " + ui::number_text(kSegmentSize, 3);
    }
    t += " cards.";
    if (offset_ > 99) t += " Segment " + ui::number_text(offset_ + 1, 5) + ".." + ui::number_text(offset_ + kSegmentSize, 5);
    s_.write_at(24, 12, t, kNormal);
  }

  void show(int n) {
    CardRecord& card = ed_.entry.card(n - 1);
    ed_.edit_card = card;
    status_line(n);
    card_form(d_, ed_.edit_card, FormMode::Show);
    d_.clear_legend_column();
    browser_legend(d_);
    if (card.state() == CARD_DELETE) s_.write_at(0, 12, kDeleting, kNormal);
    if (card.state() == CARD_INSERT) s_.write_at(0, 12, kChanging, kNormal);
  }

  void unsorted_message() {
    s_.write_at(1, 12, kUnsorted, ui::attr::kKeyName);
    s_.timed_key_wait(11);
  }

  enum class Act { ReadKey, NextCard, Finished, Quit };

  BrowseEnd browse() {
    int n = 0;
    for (;;) {
      blank_row(0);
      d_.clear_help_lines();
      ++n;
      if (n > count_) return end_browser(BrowseEnd::Segment);
      if (n == count_ && !more_) s_.write_at(1, 12, kLastCard, ui::attr::kHighlight);
      show(n);
      Act a = Act::ReadKey;
      while (a == Act::ReadKey) a = act(n);
      if (a == Act::Finished) return end_browser(BrowseEnd::Finished);
      if (a == Act::Quit) return BrowseEnd::Quit;
    }
  }

  BrowseEnd end_browser(BrowseEnd e) {
    d_.clear_help_lines();
    if (!more_ && count_ == 0) {
      s_.write_at(1, 12, kNoCards, ui::attr::kHighlight);
      s_.timed_key_wait(10);
    }
    holding_write();
    ed_.entry.clear();
    d_.clear_help_lines();
    d_.clear_legend_column();
    d_.clear_bottom_line();
    return e;
  }

  // One key on card n; n is left so that the next card shown is n + 1.
  Act act(int& n) {
    Key k = d_.read_key();
    if (k.is_ordinary(keycode::kEsc)) {
      if (!d_.confirm(ui::ConfirmKind::QuitWithoutSaving)) return Act::ReadKey;
      ed_.entry.clear();
      return Act::Quit;
    }
    if (k.type != KeyType::Extended) {
      s_.two_tone_alert();
      return Act::ReadKey;
    }
    switch (k.code) {
      case scan::kPgDn:
        d_.clear_help_lines();
        return Act::NextCard;
      case scan::kPgUp:
        if (n <= 1) {
          s_.two_tone_alert();
          return Act::ReadKey;
        }
        d_.clear_help_lines();
        n -= 2;
        return Act::NextCard;
      case scan::kHome:
        n = 0;
        return Act::NextCard;
      case scan::kF7: return go_to(n);
      case scan::kF1: return change(n);
      case scan::kF9: return remove(n);
      case scan::kF10: {
        blank_row(0);
        CardRecord& card = ed_.entry.card(n - 1);
        if (card.state() != CARD_DELETE) {
          s_.two_tone_alert();
        } else if (has_copy_[static_cast<std::size_t>(n - 1)]) {
          // A changed card marked for deletion: the change stands again.
          card.set_state(CARD_INSERT);
          s_.write_at(0, 12, kChanging, kNormal);
        } else {
          card.set_state(CARD_STORED);
        }
        return Act::ReadKey;
      }
      case scan::kF5:
        holding_write();
        return Act::ReadKey;
      case scan::kEnd:
        return d_.confirm(ui::ConfirmKind::FinishedFile) ? Act::Finished : Act::ReadKey;
      case scan::kIns:
        d_.insert_off();
        s_.two_tone_alert();
        return Act::ReadKey;
      case scan::kF8:
        return Act::ReadKey;
      default:
        s_.two_tone_alert();
        return Act::ReadKey;
    }
  }

  Act go_to(int& n) {
    std::string prompt = "Go to which card? [1.." + ui::number_text(count_, 3) + "] ";
    s_.write_at(2, 12, prompt, kNormal);
    int col = 12 + static_cast<int>(prompt.size());
    std::int16_t value = static_cast<std::int16_t>(n);
    d_.number_field_at(value, 3, 2, col, ui::attr::kHighlight);
    s_.set_cursor(2, col);
    if (ui::edit_number(d_, 1, count_, 3, 2, col, ui::attr::kHighlight, ui::field::kNoEndKeys, value) ==
        ui::InputEnd::Escaped) {
      d_.clear_help_lines();
      return Act::ReadKey;
    }
    n = value - 1;
    blank_row(2);
    return Act::NextCard;
  }

  Act change(int& n) {
    if (!sorted_) {
      unsorted_message();
      return Act::ReadKey;
    }
    const std::size_t i = static_cast<std::size_t>(n - 1);
    CardRecord& card = ed_.entry.card(n - 1);
    bool copy = !has_copy_[i];
    if (!room_for((copy ? 1 : 0) + (card.state() == CARD_STORED ? 1 : 0))) return Act::ReadKey;
    if (copy) {
      // The old version, to be removed from the file when the new one is saved.
      CardRecord old = card;
      old.set_state(CARD_DELETE);
      (void)ed_.entry.append(old);  // room_for made room
      has_copy_[i] = true;
    }
    FormResult r = card_form(d_, ed_.edit_card, FormMode::Change);
    if (r.back) {
      if (copy) {
        ed_.entry.set_card_count(ed_.entry.card_count() - 1);
        has_copy_[i] = false;
      }
      n -= 1;
      return Act::NextCard;
    }
    ed_.edit_card.set_state(CARD_INSERT);
    ed_.edit_card.set_update_date(cardstore::today(ed_.m));
    card = ed_.edit_card;
    holding_write();
    if (r.finished) return Act::Finished;
    if (r.page && r.page_up) n = n > 1 ? n - 2 : n - 1;
    return Act::NextCard;
  }

  Act remove(int n) {
    if (!sorted_) {
      unsorted_message();
      return Act::ReadKey;
    }
    CardRecord& card = ed_.entry.card(n - 1);
    if (!room_for(card.state() == CARD_STORED ? 1 : 0)) return Act::ReadKey;
    d_.clear_help_lines();
    s_.low_buzz();
    s_.write_at(1, 12, kConfirmDelete, kNormal);
    bool yes = false;
    (void)d_.answer(true, yes);  // ESC keeps the card
    d_.clear_help_lines();
    if (yes) {
      s_.write_at(0, 12, kDeleting, kNormal);
      card.set_state(CARD_DELETE);
      holding_write();
    }
    return Act::ReadKey;
  }

  CardEditor& ed_;
  ui::Dialogue& d_;
  ui::ScreenUnit& s_;
  cardstore::FileSlotTable& slots_;
  cardstore::ChangeBuffers buffers_;
  cardstore::SaveTarget target_;
  cardstore::HoldingState holding_;
  std::optional<listops::SelectionEngine> engine_;
  bool sorted_ = true;
  bool more_ = false;
  int count_ = 0;      // M: the cards of this segment
  long offset_ = 0;    // selected cards in the segments before this one
  int committed_ = 0;  // change-buffer cards of the earlier segments
  std::string failure_;  // what stopped the save, for its message
  bool saving_ = false;  // the changes are being saved: the holding file holds them all
  // Cards of this segment that have a deletion copy after the segment.
  std::array<bool, kSegmentSize> has_copy_{};
};

}  // namespace

void run_review(CardEditor& ed, bool other_files) {
  ui::ScreenUnit& s = ed.d.screen();
  if (other_files) ed.slots.set_buffer(slot::kCardFile, ed.file);
  s.clear_window(0, 0, 24, 74);
  ed.d.box(3, 11, 23, 75, kNormal);
  s.write_at(3, other_files ? 30 : 34, "REVIEW/CHANGE FILE", kNormal);
  Review(ed, other_files).run();
}

}  // namespace qs::cardeditor

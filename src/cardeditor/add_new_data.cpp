#include "cardeditor/add_new_data.h"

#include "cardeditor/card_file_prompt.h"
#include "cardeditor/card_form.h"
#include "cardeditor/held_changes.h"
#include "cardstore/dates.h"
#include "cardstore/new_version.h"
#include "cardstore/saving.h"
#include "ui/store_messages.h"
#include "vocabulary/chain_exit.h"
#include "ui/file_messages.h"

namespace qs::cardeditor {

using cardstore::CardField;
using cardstore::CardRecord;
namespace slot = cardstore::slot;

namespace {

constexpr unsigned kDiskFullWait = 16;  // the full-disk message stands this long

enum class Ending { Finished, Quit, Abandoned };

class AddNewData {
 public:
  AddNewData(CardEditor& ed, bool other_files)
      : ed_(ed), d_(ed.d), s_(ed.d.screen()), buffers_{ed.entry, ed.change, ed.file} {
    target_.other_files = other_files;
  }

  void run() {
    Ending e = Ending::Abandoned;
    try {
      e = entry();
    } catch (const HungUp&) {
      // The window closed: every stored card is in the holding file already; it is written
      // once more on the way out, and the next start saves it.
      if (holding_created_) (void)holding_write();  // on the way out: nothing more can be done
      throw;
    }
    ed_.slots.close_quietly(slot::kCardFile);  // only read
    ed_.slots.close_quietly(slot::kHolding);   // written whole through new versions
    if (e == Ending::Abandoned) return;  // no holding file of ours, or one that must stay
    bool keep = false;
    // Finished: the holding file holds every card (card_loop wrote it), so the save may begin.
    if (e == Ending::Finished) keep = !save();
    ed_.entry.clear();
    cardstore::end_holding_file(ed_.slots, keep, failure_);
  }

 private:
  Ending entry() {
    ed_.slots.set_buffer(slot::kHolding, ed_.entry);
    s_.clear_window(0, 0, 24, 74);
    d_.box(3, 11, 23, 75, ui::attr::kNormal);
    s_.write_at(3, 29, "ADD NEW DATA TO FILE ", ui::attr::kNormal);

    ed_.edit_card = cardstore::blank_card();
    std::uint16_t today = cardstore::today(ed_.m);
    ed_.edit_card.set_date1(today);
    ed_.edit_card.set_date2(today);
    ed_.slots.header.set_descriptor(cardstore::kStandardSortOrder);

    if (!target_.other_files) {
      ed_.slots.header.set_kind(cardstore::kKindMaster);
      ed_.current_order = cardstore::kStandardSortOrder;
      s_.write_at(3, 45, "MASTER FILES", ui::attr::kHighlight);
    } else if (!choose_other_file()) {
      return Ending::Abandoned;
    }
    target_.order = ed_.current_order;

    if (!start_holding_file(ed_, buffers_, target_, holding_)) return Ending::Abandoned;
    holding_created_ = true;

    ed_.change.clear();
    ed_.entry.clear();
    return card_loop();
  }

  // The name prompt, then the file: created when missing, its header checked when present.
  bool choose_other_file() {
    cardstore::FileSlotTable& slots = ed_.slots;
    s_.write_at(4, 12, "NAME OF FILE?", ui::attr::kNormal);
    for (;;) {
      s_.set_cursor(3, 50);
      if (!card_file_name_prompt(ed_, 3, 50)) return false;
      DosStatus st = slots.open(slot::kCardFile);
      if (!st && st.code == doserr::kFileNotFound) {
        // A new file: a header of its own (kind 'S', the standard sort order) and no cards,
        // made through the replace routine so that a crash never leaves a torn header behind.
        std::vector<std::uint8_t> header(slots.header.bytes.begin(), slots.header.bytes.end());
        header[0] = 'C';
        header[1] = 'F';
        header[2] = 'D';
        header[3] = cardstore::kKindOther;
        const std::string& name = slots.at(slot::kCardFile).name;
        st = cardstore::write_new_version(slots.machine().disk(), name, cardstore::scratch_leaf_for(name), header);
        if (st) {
          ed_.current_order = cardstore::kStandardSortOrder;
          return true;
        }
        if (st.code == doserr::kShortWrite || st.code == doserr::kDiskFull) {
          // No room for even the header: said as a write that does not fit, and the name asked again.
          ui::disk_full(s_);
          s_.timed_key_wait(kDiskFullWait);
        } else {
          ui::file_name_invalid(d_);
        }
        continue;
      }
      if (!st) {
        ui::file_name_invalid(d_);
        continue;
      }
      if (!slots.read_header(slot::kCardFile)) {
        ui::show_not_card_file(s_, slots.at(slot::kCardFile).name);
        slots.close_quietly(slot::kCardFile);  // only read
        continue;
      }
      // Kind byte 0: no trustworthy descriptor, the file is taken in the standard sort order.
      cardstore::take_file_sort_order(slots.header, ed_.current_order);
      // Nothing is read from it until the save, which opens it itself.
      slots.close_quietly(slot::kCardFile);  // only its header was read
      return true;
    }
  }

  // The edit card for position p: the card stored there when the user paged back, else a new
  // card that keeps the previous card's city, state, five ZIP digits, dates and Reference Nr.
  void prepare(int p) {
    CardRecord& c = ed_.edit_card;
    if (p < ed_.entry.card_count()) {
      c = ed_.entry.card(p);
      return;
    }
    cardstore::CardText t = cardstore::unpack_text(c);
    for (CardField f : {CardField::Title, CardField::LastName, CardField::FirstName, CardField::Middle,
                        CardField::Company, CardField::Street, CardField::Comments})
      t[f].clear();
    (void)cardstore::pack_text(c, t);  // fewer texts than the card held: they fit
    c.zip()[3] = 0;
    c.zip()[4] = 0;
    for (auto& b : c.phone()) b = 0;
    c.set_state(cardstore::CARD_STORED);
  }

  // A write that fails has shown its message; the cards stay in the entry buffer.
  bool holding_write() {
    return !cardstore::holding_file_write(ed_.slots, ed_.entry, cardstore::HoldingImage::EntryBuffer, holding_).failed;
  }

  // Before a save every card goes into the holding file, so that a save cut short brings them
  // all in at the next start. The user is saving already: no capacity warning. When the write
  // fails no save begins (a card neither saved nor held would be lost): entry goes on at the
  // card on screen, and End tries again.
  bool hold_before_saving() {
    holding_.warned_count = cardstore::kCardsPerBlock;
    return holding_write();
  }

  Ending card_loop() {
    int p = 0;
    for (;;) {
      prepare(p);
      FormResult r = card_form(d_, ed_.edit_card, FormMode::Enter);
      if (r.back) {
        if (p > 0) {
          --p;
          continue;
        }
        if (d_.confirm(ui::ConfirmKind::QuitWithoutSaving)) return Ending::Quit;
        p = 0;
        continue;
      }
      bool stored = false;
      if (ed_.edit_card.state() == cardstore::CARD_INSERT) {
        ed_.entry.card(p) = ed_.edit_card;
        if (p == ed_.entry.card_count()) ed_.entry.set_card_count(p + 1);
        stored = true;
        // Every stored card reaches the holding file at once: a window closed or a crash
        // costs at most the card being typed. A failed write is tried again before the save.
        (void)holding_write();
      }
      if (r.page && r.page_up) {
        if (p > 0) {
          --p;
        } else {
          s_.two_tone_alert();
        }
        continue;
      }
      if (r.finished) {
        if (hold_before_saving()) return Ending::Finished;
        continue;
      }
      if (!stored) {
        s_.two_tone_alert();
        continue;
      }
      ++p;
      d_.clear_bottom_line();
      if (p == cardstore::kCardsPerBlock) {
        if (!hold_before_saving()) {
          p = cardstore::kCardsPerBlock - 1;  // the last card again; storing it tries once more
          continue;
        }
        if (!save_full_buffer()) return Ending::Abandoned;
        p = 0;
      }
    }
  }

  // The entry buffer holds its 200 cards: they are saved now and entry goes on with an empty
  // buffer. False when the save could not finish (the holding file then keeps them all).
  bool save_full_buffer() {
    if (!save()) {
      cardstore::end_holding_file(ed_.slots, true, failure_);
      return false;
    }
    ed_.entry.clear();
    // The cards are saved: a holding file still holding them brings them in once more at the
    // next start, which changes nothing (its message has been shown).
    (void)holding_write();
    d_.clear_help_lines();
    return true;
  }

  bool save() {
    cardstore::SaveOutcome o = cardstore::save_pending_changes(ed_.slots, buffers_, target_, false);
    failure_ = cardstore::save_failure(ed_.slots, o);
    return o.complete();
  }

  CardEditor& ed_;
  ui::Dialogue& d_;
  ui::ScreenUnit& s_;
  cardstore::ChangeBuffers buffers_;
  cardstore::SaveTarget target_;
  cardstore::HoldingState holding_;
  bool holding_created_ = false;
  std::string failure_;  // what stopped the last save, for its message
};

}  // namespace

void run_add_new_data(CardEditor& ed, bool other_files) {
  if (other_files) ed.slots.set_buffer(slot::kCardFile, ed.file);
  AddNewData(ed, other_files).run();
}

}  // namespace qs::cardeditor

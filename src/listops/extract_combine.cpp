#include "listops/extract_combine.h"

#include <algorithm>
#include <memory>
#include <string>

#include "cardstore/card_file.h"
#include "cardstore/sort_merge.h"
#include "ui/store_messages.h"
#include "listops/card_file_open.h"
#include "selection/card_counter.h"
#include "ui/choice_menu.h"
#include "selection/file_name_prompt.h"
#include "listops/list_help.h"
#include "selection/selection_run.h"
#include "ui/file_messages.h"

namespace qs::listops {
namespace {

namespace slot = cardstore::slot;

constexpr int kAreaTop = 4, kAreaLeft = 12, kAreaBottom = 22, kAreaRight = 74;
constexpr int kCombineHelp = 0x8C;
constexpr const char* kOfferedOtherName = "QUILLSET.CFD";

constexpr ui::ChoiceItem kFunctionItems[] = {{"COMBINE", 1}, {"EXTRACT", 2}};
enum Function { kCombine = 0, kExtract = 1 };

// The MASTER FILES, or the other card file named in slot 5.
struct OtherSide {
  bool master_files = true;
  std::string name;  // for the sort error text
};

void clear_area(ui::ScreenUnit& s) { s.clear_window(kAreaTop, kAreaLeft, kAreaBottom, kAreaRight); }

// A line of the sort error text, cut to the work area.
void error_line(ui::ScreenUnit& s, const std::string& text, bool first) {
  if (!first) s.scroll_up(17, kAreaLeft, 22, kAreaRight);
  s.write_at(22, kAreaLeft, text.substr(0, kAreaRight - kAreaLeft + 1), ui::attr::kNormal);
}

void show_sort_error(ui::Dialogue& d, const std::string& source, const std::string& other) {
  ui::ScreenUnit& s = d.screen();
  d.clear_help_lines();
  s.write_at(1, 12, "ERROR-COMBINE FILES MUST HAVE SAME SORT", ui::attr::kBlinking);
  error_line(s, source + " and " + other + " are sorted differently.", true);
  error_line(s, "In order to combine these files they must first be sorted", false);
  error_line(s, "the same way.  Please operate the SORT function to properly", false);
  error_line(s, " prepare " + source + ". You will find that the SORT KEYS are", false);
  error_line(s, " setup to properly sort the file.", false);
  s.two_tone_alert();
  d.press_any_key_line();
  s.timed_key_wait(50);
}

// Asks for the other card file at row 8 under `label` and opens it in slot 5. False after ESC.
bool choose_other_card_file(ListContext& ctx, const char* label) {
  ui::ScreenUnit& s = ctx.d.screen();
  ctx.other_file_name = kOfferedOtherName;
  for (;;) {
    s.clear_window(8, kAreaLeft, 8, kAreaRight);
    s.write_at(8, kAreaLeft, label, ui::attr::kNormal);
    if (!file_name_prompt(ctx.d, ctx.slots, ctx.other_file_name,
                          prompt_mode::kCardFileName | prompt_mode::kOtherFileName)) {
      return false;
    }
    if (refuse_scratch_name(ctx.d, ctx.other_file_name)) continue;
    ctx.slots.set_name(slot::kCardFile, ctx.other_file_name);
    OpenOutcome opened = open_card_file(ctx.d, ctx.slots, slot::kCardFile);
    if (opened == OpenOutcome::Opened) return true;
    if (opened == OpenOutcome::Leave) return false;
  }
}

// COMBINE: every card of the source (slot 4, in the destination's order) merged into the
// destination, block by block, through TEMPFILE.CFD; a card that is the same card as one already
// there takes its place. Each destination file is replaced whole or not at all.
void combine_run(ListContext& ctx, const OtherSide& other) {
  ui::Dialogue& d = ctx.d;
  d.busy_on();
  cardstore::MergeDestination dest;
  dest.master_files = other.master_files;
  dest.other_slot = slot::kCardFile;
  dest.order = ctx.current_sort;
  if (!other.master_files) ctx.slots.close_quietly(slot::kCardFile);  // only read; the merge opens it afresh
  auto output = std::make_unique<cardstore::BlockBuffer>();
  cardstore::BlockBuffer& block = ctx.areas->selection;
  ctx.slots.set_buffer(slot::kTextFile, block, cardstore::kCardFileCapacity);
  {
    cardstore::MergeSession session(ctx.slots, *output, ctx.areas->card_block, dest);
    bool ok = true;
    std::uint64_t merged = 0, source_card = 0;
    for (;;) {
      DosStatus st = ctx.slots.read_block(slot::kTextFile);
      if (!st) {
        if (st.code == cardstore::kNotCardFile) ui::show_not_card_file(d.screen(), ctx.slots.at(slot::kTextFile).name);
        ok = false;
        break;
      }
      if (block.byte_count() == 0) break;  // the end of the source
      if (block.card_count() == 0) continue;
      // A damaged card is named and left out: it is not spread into the destination.
      cardstore::IndexList list;
      for (int i = 0; i < block.card_count(); ++i) {
        ++source_card;
        if (cardstore::card_content_damage(block.card(i)) != cardstore::CardDamage::None) {
          ui::show_damaged_card_skipped(d.screen(), ctx.slots.at(slot::kTextFile).name, source_card);
          continue;
        }
        list.index[static_cast<std::size_t>(list.count++)] = static_cast<std::uint8_t>(i);
      }
      merged += static_cast<std::uint64_t>(list.count);
      if (list.count == 0) continue;
      if (!session.merge(block, list)) {
        ok = false;
        break;
      }
    }
    // A source with no cards changes nothing; a stopped merge leaves the destination that was
    // open as it was (the session removes its TEMPFILE.CFD).
    if (ok) ok = session.finish();
    // A damaged file, a refused one and a full disk have shown their messages; a destination
    // that could not be written otherwise (its new version did not take its place) is named.
    const cardstore::MergeResult& r = session.result();
    if (!ok && r.stop == cardstore::MergeStop::DiskError && r.stopped_at > 0) {
      ui::show_not_written(d.screen(), ctx.slots.at(r.stopped_at).name, r.dos_code);
    }
    if (ok) merged -= std::min<std::uint64_t>(merged, static_cast<std::uint64_t>(std::max(r.damaged_left_out, 0)));
    if (ok && merged > 0) {
      d.busy_off();
      show_cards_moved(d, merged, "COMBINED INTO", other.master_files ? "MASTER FILES" : other.name);
    }
  }
  ctx.slots.close_quietly(slot::kTextFile);  // only read
  ctx.slots.close_quietly(slot::kCardFile);  // the merge wrote it through new versions
  d.busy_off();
}

// EXTRACT: the selected cards, one segment of 200 a block, into TEMPFILE.CFD under the header
// already in the header record, which then takes the destination's name in one step. Until then
// the destination (which may even be the source) keeps what it held.
void extract_run(ListContext& ctx, bool from_master_files, bool created_destination) {
  ui::Dialogue& d = ctx.d;
  ui::ScreenUnit& s = d.screen();
  const int target = from_master_files ? slot::master(0) : slot::kTextFile;  // the kind byte 'M' or 'S'
  // The new version is written beside the destination's real file; one this user may not write
  // is refused before anything is selected.
  // TEMPFILE.CFD's slot, named beside the destination, gets its own name and buffer back on
  // every way out.
  cardstore::BorrowedSlot scratch(ctx.slots, slot::kTemp);
  cardstore::NewVersion version;
  DosStatus st = ctx.slots.begin_new_version(slot::kTemp, slot::kTextFile, version);
  if (!st) {
    ctx.slots.close_quietly(slot::kCardFile);  // only read
    ui::show_not_written(s, ctx.slots.at(slot::kTextFile).name, st.code);
    return;
  }
  st = ctx.slots.create(slot::kTemp);
  if (st) st = ctx.slots.write_header(slot::kTemp, target);
  if (!st) {
    // Given up: the scratch file goes.
    ctx.slots.close_quietly(slot::kCardFile);
    (void)ctx.slots.remove(slot::kTemp);  // one left behind is created afresh by the next writer
    if (st.code == doserr::kShortWrite) {
      // Not even the header fitted: the full-disk message stands for its wait, as it does
      // when a block does not fit.
      s.timed_key_wait(16);
    } else {
      ui::file_name_invalid(d);
    }
    return;
  }
  scratch.set_buffer(ctx.areas->selection, cardstore::kCardFileCapacity);
  ctx.slots.set_buffer(slot::kCardFile, ctx.areas->card_block, cardstore::kCardFileCapacity);
  clear_area(s);
  bool failed = false;
  std::uint64_t extracted = 0;
  SelectionSetup setup = ctx.selection_setup();
  const std::uint8_t kind = from_master_files ? select_kind::kExport : select_kind::kExportOther;
  const SelectionEnd end = define_and_select(setup, kind, [&](const Segment& seg) {
    if (seg.count == 0 && seg.first) show_no_cards_selected(s);
    if (failed || seg.count == 0) return;
    DosStatus a = ctx.slots.append_block(slot::kTemp);
    if (!a) {
      failed = true;
      seg.stop();  // no further segment
    } else {
      extracted += static_cast<std::uint64_t>(seg.count);
    }
  });
  // A run that selected no card changes no file: the destination keeps what it held, and a new
  // one is not made.
  const bool keep = end == SelectionEnd::Selected && !failed && extracted > 0;
  if (keep) {
    st = ctx.slots.put_new_version_in_place(slot::kTemp, version);
    if (st) {
      show_cards_moved(d, extracted, "EXTRACTED TO", ctx.slots.at(slot::kTextFile).name);
      return;
    }
    ui::show_not_written(s, ctx.slots.at(slot::kTextFile).name, st.code);
  }
  // Given up, or its new version did not take the destination's place (the reason is shown):
  // the scratch file goes, and so does a destination this run made, so that none is left empty.
  (void)ctx.slots.remove(slot::kTemp);  // one left behind is created afresh by the next writer
  if (created_destination) (void)ctx.d.machine().disk().remove(ctx.slots.at(slot::kTextFile).name);  // gone already
}

}  // namespace

void extract_combine(ListContext& ctx) {
  ui::Dialogue& d = ctx.d;
  ui::ScreenUnit& s = d.screen();
  for (;;) {  // step 1: the function
    clear_area(s);
    s.write_at(kAreaTop, kAreaLeft, "FUNCTION ", ui::attr::kNormal);
    ui::ChoiceMenu menu{kAreaTop, kAreaLeft + 9, kFunctionItems, kCombineHelp, false};
    const std::optional<int> function = single_choice(d, menu, 0);
    d.clear_help_lines();
    if (!function) return;
    const bool combine = *function == kCombine;

    for (;;) {  // step 2: the first file
      s.clear_window(6, kAreaLeft, kAreaBottom, kAreaRight);
      s.write_at(6, kAreaLeft, combine ? "SOURCE FILE: " : "DESTINATION FILE: ", ui::attr::kNormal);
      if (!file_name_prompt(d, ctx.slots, ctx.other_file_name, prompt_mode::kCardFileName | prompt_mode::kTextFileSlot)) {
        break;  // back to the function
      }
      const std::string first_name = ctx.slots.at(slot::kTextFile).name;
      if (refuse_scratch_name(d, first_name)) continue;
      // An existing destination is replaced only after YES; NO asks for another name.
      if (!combine && !replace_allowed(d, first_name)) continue;
      cardstore::SortDescriptor source_order{};
      bool created_destination = false;
      if (combine) {
        OpenOutcome opened = open_card_file(d, ctx.slots, slot::kTextFile);
        if (opened == OpenOutcome::Leave) break;
        if (opened == OpenOutcome::AskAgain) continue;
        source_order = ctx.slots.header.descriptor();
      } else if (!d.machine().disk().exists(first_name)) {
        // A new destination is made now, so that a name that cannot be a file is refused here,
        // and removed again at once: a run cut short leaves no empty card file behind. The
        // extract's new version takes the name in one step at its end.
        DosStatus st = ctx.slots.create(slot::kTextFile);
        ctx.slots.close_quietly(slot::kTextFile);  // nothing written; it goes at once
        // An empty file left behind is written over by the extract's new version.
        if (st) (void)d.machine().disk().remove(first_name);
        if (!st) {
          ui::file_name_invalid(d);
          continue;
        }
        created_destination = true;
      }
      auto give_up_first = [&] {
        ctx.slots.close_quietly(slot::kTextFile);  // only read
        if (created_destination) (void)d.machine().disk().remove(first_name);  // removed at once already
      };

      // Step 4: the MASTER FILES or another card file on the other side.
      s.write_at(8, kAreaLeft, combine ? "COMBINE WITH MASTER FILES? " : "EXTRACT FROM MASTER FILES? ",
                 ui::attr::kNormal);
      bool master_files = true;
      if (d.answer(true, master_files) == ui::InputEnd::Escaped) {
        give_up_first();
        continue;
      }
      OtherSide other;
      other.master_files = master_files;
      if (master_files) {
        ctx.current_sort = cardstore::kStandardSortOrder;
        other.name = "MASTER FILES";
        if (!combine) ctx.slots.header = cardstore::CardFileHeader::make(cardstore::kKindMaster, ctx.current_sort);
      } else {
        if (!choose_other_card_file(ctx, combine ? "DESTINATION FILE: " : "SOURCE FILE: ")) {
          give_up_first();
          continue;
        }
        other.name = ctx.other_file_name;
        // EXTRACT: the destination gets the source's header (read into the header record).
        if (combine) ctx.current_sort = ctx.slots.header.descriptor();
      }
      if (combine && source_order != ctx.current_sort) {
        ctx.slots.close_quietly(slot::kTextFile);  // only read
        ctx.slots.close_quietly(slot::kCardFile);
        show_sort_error(d, first_name, other.name);
        return;
      }
      if (combine) combine_run(ctx, other);
      else extract_run(ctx, master_files, created_destination);
      ctx.slots.close_quietly(slot::kTextFile);  // the runs closed what they wrote
      ctx.slots.close_quietly(slot::kCardFile);
      return;
    }
  }
}

}  // namespace qs::listops

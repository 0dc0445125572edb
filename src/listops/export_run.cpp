/*
 * Writes selected cards to the open text file, one append per card. The selection hands its
 * segments to a callback, which expands the format for a card, copies the text into the shared
 * text area and appends that block. A failed append is remembered in a flag that the callback and
 * the code after the selection both read. The end byte is appended only after a selection that was
 * neither left nor stopped.
 */
#include "listops/export_run.h"

#include <algorithm>
#include <memory>
#include <string>

#include "cardstore/dates.h"
#include "listops/card_counter.h"
#include "listops/selection_run.h"

namespace qs::listops {

namespace slot = cardstore::slot;

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;
constexpr std::uint8_t kDoubleLine = 0xCD;

// The second half of the text buffer: the byte count word, then one card's text.
std::span<std::uint8_t> card_text_area(ListContext& ctx) {
  return std::span<std::uint8_t>(ctx.areas->text).subspan(kTextCardOffset);
}

}  // namespace

ExportResult export_run(ListContext& ctx, std::span<const std::uint8_t> format, const MergeTable& table,
                        bool from_master_files, std::string_view destination) {
  ui::Dialogue& d = ctx.d;
  ui::ScreenUnit& s = d.screen();
  cardstore::FileSlotTable& slots = ctx.slots;
  const std::span<std::uint8_t> out = card_text_area(ctx);
  // The capacity leaves out the two bytes of the count word at the front.
  slots.set_buffer(slot::kTextFile, out, static_cast<std::uint32_t>(out.size() - 2));
  slots.set_buffer(slot::kCardFile, ctx.areas->card_block, cardstore::kCardFileCapacity);

  s.clear_window(4, 12, 22, 74);
  s.set_cursor(3, 12);
  // 63 cells from column 12 reach column 74, the right edge of the window just cleared.
  s.write_repeated(kDoubleLine, 63, ui::attr::kNormal);
  s.write_at(3, 13, "EXPORT TO " + std::string(destination), ui::attr::kNormal);

  // Read once, so that a run past midnight gives its cards one date.
  const std::uint16_t today = cardstore::today(ctx.machine);
  auto expanded = std::make_unique<ExpandedText>();
  bool write_failed = false;
  const SegmentConsumer consumer = [&](const Segment& seg) {
    if (seg.count == 0) {
      if (seg.first) {
        s.set_cursor(2, 12);
        s.write_repeated(' ', 63, ui::attr::kNormal);
        s.write_at(2, 12, "NO CARDS MEET SELECTION CRITERIA", ui::attr::kHighlight);
        s.timed_key_wait(10);
        // An ESC at this message must not count as leaving the selection.
        s.escape_flag = 0;
      }
    } else {
      show_card_counter(s, 1, seg.count, seg.more, seg.size, seg.offset);
      for (int i = 0; i < seg.count && !write_failed; ++i) {
        expand_for_card(format, table, seg.cards.card(i), today, *expanded);
        // Text beyond the area is cut, so the copy cannot run past its end.
        const std::size_t n = std::min(expanded->length, out.size() - 2);
        std::copy_n(expanded->bytes.begin(), n, out.begin() + 2);
        slots.at(slot::kTextFile).set_byte_count(static_cast<std::uint16_t>(n));
        if (!slots.append_block(slot::kTextFile)) {
          write_failed = true;
          s.escape_flag = 1;  // no further segment is selected
        }
      }
    }
    ctx.areas->selection.clear();
  };

  SelectionSetup setup = ctx.selection_setup();
  const std::uint8_t kind = from_master_files ? select_kind::kExport : select_kind::kExportOther;
  const bool selected = define_and_select(setup, kind, consumer);
  if (!selected || write_failed || d.escaped()) {
    slots.close(slot::kCardFile);
    ctx.panel_slots();
    // The failure is tested first, since the callback raises the escape flag for it too.
    return write_failed ? ExportResult::WriteFailed : ExportResult::Escaped;
  }
  // Index 2 is the first text byte after the count word; the last card's text there is already
  // appended.
  out[2] = kEndOfText;
  slots.at(slot::kTextFile).set_byte_count(1);
  const bool closed_ok = static_cast<bool>(slots.append_block(slot::kTextFile));
  ctx.panel_slots();
  return closed_ok ? ExportResult::Done : ExportResult::WriteFailed;
}

}  // namespace qs::listops

#include "importexport/export_run.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "cardstore/dates.h"
#include "selection/card_counter.h"
#include "selection/selection_run.h"
#include "vocabulary/cp437.h"
#include "printing/document_format.h"

namespace qs::listops {

namespace slot = cardstore::slot;

namespace {

constexpr std::uint8_t kDoubleLine = 0xCD;

// A letter of the PC character set's upper half in UTF-8 (two or three bytes).
struct Utf8Letter {
  std::array<std::uint8_t, 3> bytes{};
  std::size_t length = 1;
  static Utf8Letter plain(std::uint8_t b) { return {{b, 0, 0}, 1}; }
};

const std::array<Utf8Letter, 128>& utf8_letters() {
  static const std::array<Utf8Letter, 128> table = [] {
    std::array<Utf8Letter, 128> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      std::string u;
      cp437::append_utf8(u, cp437::to_unicode(static_cast<std::uint8_t>(0x80 + i)));
      t[i].length = u.size();
      std::copy(u.begin(), u.end(), t[i].bytes.begin());
    }
    return t;
  }();
  return table;
}

// Appends one card's expanded text to the text file through the slot's buffer `out` (the byte
// count word, then the text): as it stands, or, for a format with [UTF-8], with the PC's letters
// as UTF-8 (the letters of a format written in UTF-8 are so already) and a FF code's page break as
// a plain form feed. A text that UTF-8 makes longer than
// the buffer goes in more than one write. False when a write failed.
bool append_card_text(cardstore::FileSlotTable& slots, std::span<std::uint8_t> out, const ExpandedText& e,
                      bool utf8) {
  const std::size_t room = out.size() - 2;
  std::size_t n = 0;
  auto write_out = [&] {
    slots.at(slot::kTextFile).set_byte_count(static_cast<std::uint16_t>(n));
    n = 0;
    return static_cast<bool>(slots.append_block(slot::kTextFile));
  };
  const std::span<const std::uint8_t> text = e.view();
  if (!utf8 || std::none_of(text.begin(), text.end(), [](std::uint8_t b) { return b >= 0x80; })) {
    n = std::min(e.length, room);
    std::copy_n(e.bytes.begin(), n, out.begin() + 2);
    return write_out();
  }
  for (std::size_t i = 0; i < e.length; ++i) {
    const std::uint8_t b = e.bytes[i];
    const bool pc_letter = b >= 0x80 && !e.control(i) && !e.written_in_utf8(i);
    const Utf8Letter& u = pc_letter ? utf8_letters()[b - 0x80] : Utf8Letter::plain(b);
    const std::uint8_t one = e.control(i) && b == merge::kPageBreak ? 0x0C : b;
    if (n + u.length > room && !write_out()) return false;
    if (u.length == 1) {
      out[2 + n++] = one;
    } else {
      for (std::size_t k = 0; k < u.length; ++k) out[2 + n++] = u.bytes[k];
    }
  }
  return write_out();
}

// What a text file of comma-separated values begins with: for UTF-8, the byte order mark by
// which spreadsheets (Excel, LibreOffice's import dialogue) know the character set; then the
// header row of a format with [HEADER].
bool append_lead(cardstore::FileSlotTable& slots, std::span<std::uint8_t> out, std::span<const std::uint8_t> format,
                 const MergeTable& table, ExpandedText& scratch) {
  if (table.csv && table.utf8) {
    constexpr std::array<std::uint8_t, 3> kByteOrderMark = {0xEF, 0xBB, 0xBF};
    std::copy(kByteOrderMark.begin(), kByteOrderMark.end(), out.begin() + 2);
    slots.at(slot::kTextFile).set_byte_count(static_cast<std::uint16_t>(kByteOrderMark.size()));
    if (!slots.append_block(slot::kTextFile)) return false;
  }
  expand_header(format, table, scratch);
  return scratch.length == 0 || append_card_text(slots, out, scratch, table.utf8);
}

}  // namespace

ExportResult export_run(ExportPlace& place, std::span<const std::uint8_t> format, const MergeTable& table,
                        bool from_master_files, std::string_view destination, std::uint64_t* cards_written) {
  SelectionSetup& setup = place.selection;
  ui::Dialogue& d = setup.d;
  ui::ScreenUnit& s = d.screen();
  cardstore::FileSlotTable& slots = setup.slots;
  const std::span<std::uint8_t> out = place.card_text;
  slots.set_buffer(slot::kTextFile, out, static_cast<std::uint32_t>(out.size() - 2));
  slots.set_buffer(slot::kCardFile, setup.card_block, cardstore::kCardFileCapacity);

  s.clear_window(4, 12, 22, 74);
  s.set_cursor(3, 12);
  s.write_repeated(kDoubleLine, 63, ui::attr::kNormal);
  s.write_at(3, 13, "EXPORT TO " + std::string(destination), ui::attr::kNormal);

  const std::uint16_t today = cardstore::today(d.machine());
  auto expanded = std::make_unique<ExpandedText>();
  bool write_failed = false;
  std::uint64_t written = 0;
  bool lead_written = false;
  auto write_lead = [&] {
    if (lead_written) return true;
    lead_written = true;
    return append_lead(slots, out, format, table, *expanded);
  };
  const SegmentConsumer consumer = [&](const Segment& seg) {
    if (seg.count == 0) {
      if (seg.first) show_no_cards_selected(s);
    } else {
      show_card_counter(s, 1, seg.count, seg.more, seg.size, seg.offset);
      if (!write_lead()) {
        write_failed = true;
        seg.stop();
      }
      for (int i = 0; i < seg.count && !write_failed; ++i) {
        expand_for_card(format, table, seg.cards.card(i), today, *expanded);
        if (!append_card_text(slots, out, *expanded, table.utf8)) {
          write_failed = true;
          seg.stop();  // no further segment is selected
        }
        else ++written;
      }
    }
    setup.selection.clear();
  };

  const std::uint8_t kind = from_master_files ? select_kind::kExport : select_kind::kExportOther;
  if (define_and_select(setup, kind, consumer) != SelectionEnd::Selected || write_failed) {
    slots.close_quietly(slot::kCardFile);  // only read
    place.panel_slots();
    return write_failed ? ExportResult::WriteFailed : ExportResult::Escaped;
  }
  if (cards_written) *cards_written = written;
  if (written == 0) {
    // Nothing selected: the text file named is left as it was (the caller drops the new version).
    slots.close_quietly(slot::kCardFile);  // only read
    place.panel_slots();
    return ExportResult::NoCards;
  }
  // A DOS text file ends with 0x1A; a UTF-8 one is a Linux text file, which does not.
  bool closed_ok = write_lead();
  if (!table.utf8) {
    out[2] = kEndMark;
    slots.at(slot::kTextFile).set_byte_count(1);
    closed_ok = closed_ok && static_cast<bool>(slots.append_block(slot::kTextFile));
  }
  place.panel_slots();
  return closed_ok ? ExportResult::Done : ExportResult::WriteFailed;
}

}  // namespace qs::listops

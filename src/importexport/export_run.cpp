#include "importexport/export_run.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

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

// The export's text on its way to the file: the appends of a segment's cards gathered and
// written in one call (the text file slot's append_runs), each append as the card-by-card writer
// made it, so that a full disk leaves the file as that writer did.
class TextRuns {
 public:
  explicit TextRuns(std::size_t piece_room) : room_(piece_room) { bytes_.reserve(kFlushAt + piece_room); }

  // The most one append takes (the room behind the text slot's byte count word).
  std::size_t room() const { return room_; }
  void append(std::span<const std::uint8_t> piece) {
    bytes_.insert(bytes_.end(), piece.begin(), piece.end());
    ends_.push_back(bytes_.size());
  }
  // Begins an append that the caller fills through grow().
  void begin() { ends_.push_back(bytes_.size()); }
  std::size_t current() const { return bytes_.size() - (ends_.size() > 1 ? ends_[ends_.size() - 2] : 0); }
  void grow(std::uint8_t b) {
    bytes_.push_back(b);
    ends_.back() = bytes_.size();
  }
  bool full() const { return bytes_.size() >= kFlushAt; }
  // False when a write failed; the slot then is closed and the disk-full message shown.
  bool write(cardstore::FileSlotTable& slots) {
    std::size_t done = 0;
    const bool ok = ends_.empty() || static_cast<bool>(slots.append_runs(slot::kTextFile, bytes_, ends_, done));
    bytes_.clear();
    ends_.clear();
    return ok;
  }

 private:
  static constexpr std::size_t kFlushAt = 64 * 1024;
  std::size_t room_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> ends_;
};

// Adds one card's expanded text to the runs, in the appends the text file's slot takes (at most
// its room each): as it stands, or, for a format with [UTF-8], with the PC's letters as UTF-8
// (the letters of a format written in UTF-8 are so already) and a FF code's page break as a plain
// form feed. A text that UTF-8 makes longer than the room goes in more than one append.
void add_card_text(TextRuns& runs, const ExpandedText& e, bool utf8) {
  const std::size_t room = runs.room();
  const std::span<const std::uint8_t> text = e.view();
  if (!utf8 || std::none_of(text.begin(), text.end(), [](std::uint8_t b) { return b >= 0x80; })) {
    runs.append(text.first(std::min(e.length, room)));
    return;
  }
  runs.begin();
  for (std::size_t i = 0; i < e.length; ++i) {
    const std::uint8_t b = e.bytes[i];
    const bool pc_letter = b >= 0x80 && !e.control(i) && !e.written_in_utf8(i);
    const Utf8Letter& u = pc_letter ? utf8_letters()[b - 0x80] : Utf8Letter::plain(b);
    const std::uint8_t one = e.control(i) && b == merge::kPageBreak ? 0x0C : b;
    if (runs.current() + u.length > room) runs.begin();
    if (u.length == 1) {
      runs.grow(one);
    } else {
      for (std::size_t k = 0; k < u.length; ++k) runs.grow(u.bytes[k]);
    }
  }
}

// What a text file of comma-separated values begins with: for UTF-8, the byte order mark by
// which spreadsheets (Excel, LibreOffice's import dialogue) know the character set; then the
// header row of a format with [HEADER].
void add_lead(TextRuns& runs, std::span<const std::uint8_t> format, const MergeTable& table, ExpandedText& scratch) {
  if (table.csv && table.utf8) {
    constexpr std::array<std::uint8_t, 3> kByteOrderMark = {0xEF, 0xBB, 0xBF};
    runs.append(kByteOrderMark);
  }
  expand_header(format, table, scratch);
  if (scratch.length != 0) add_card_text(runs, scratch, table.utf8);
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
  TextRuns runs(out.size() - 2);
  bool write_failed = false;
  std::uint64_t written = 0;
  bool lead_added = false;
  auto add_lead_once = [&] {
    if (lead_added) return;
    lead_added = true;
    add_lead(runs, format, table, *expanded);
  };
  // A segment's text is written before the next segment is selected, so that a full disk stops
  // the selection where the card-by-card writer stopped it.
  const SegmentConsumer consumer = [&](const Segment& seg) {
    if (seg.count == 0) {
      if (seg.first) show_no_cards_selected(s);
    } else {
      show_card_counter(s, 1, seg.count, seg.more, seg.size, seg.offset);
      add_lead_once();
      for (int i = 0; i < seg.count && !write_failed; ++i) {
        expand_for_card(format, table, seg.cards.card(i), today, *expanded);
        add_card_text(runs, *expanded, table.utf8);
        ++written;
        if (runs.full() && !runs.write(slots)) write_failed = true;
      }
      if (!write_failed && !runs.write(slots)) write_failed = true;
      if (write_failed) seg.stop();  // no further segment is selected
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
  add_lead_once();
  if (!table.utf8) {
    const std::array<std::uint8_t, 1> end_mark = {kEndMark};
    runs.append(end_mark);
  }
  const bool closed_ok = runs.write(slots);
  place.panel_slots();
  return closed_ok ? ExportResult::Done : ExportResult::WriteFailed;
}

}  // namespace qs::listops

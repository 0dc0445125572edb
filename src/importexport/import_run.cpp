#include "importexport/import_run.h"

#include <memory>
#include <string>

#include "cardstore/dates.h"
#include "importexport/import_conversions.h"
#include "importexport/import_reader.h"

namespace qs::listops {

namespace slot = cardstore::slot;

namespace {

// A warning after the import: its headline, then how many of what and the line of the first.
void show_import_warning(ui::ScreenUnit& s, const char* headline, const std::string& how_many, long first_line) {
  s.clear_window(1, 11, 2, 79);
  s.write_at(1, 12, headline, ui::attr::kHighlight);
  s.write_at(2, 12, how_many + ", the first at line " + std::to_string(first_line) + " of the text file.",
             ui::attr::kNormal);
  s.two_tone_alert();
  s.timed_key_wait(28);
}

void show_digits_taken_as_zero(ui::ScreenUnit& s, long count, long first_line) {
  show_import_warning(s, "NOT A DIGIT IN A ZIP CODE OR PHONE NUMBER-TAKEN AS 0",
                      std::to_string(count) + (count == 1 ? " record" : " records"), first_line);
}

// The separator of comma-separated values: the delimiter of the format's first delimited field
// (a comma, a semicolon, a tab).
std::uint8_t csv_separator(const ImportLayout& layout) {
  for (int i = 0; i < layout.field_count; ++i) {
    const ImportField& f = layout.fields[static_cast<std::size_t>(i)];
    if (f.delimited()) return f.delimiter();
  }
  return ',';
}

// A text read through a [UTF-8] format that is not UTF-8 (written in another character set):
// its letters came in as the PC's letters of their bytes, which are seldom the same.
void show_not_utf8(ui::ScreenUnit& s, long bytes, long first_line) {
  show_import_warning(s, "TEXT NOT IN UTF-8-ITS ACCENTED LETTERS MAY BE WRONG",
                      std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " not UTF-8", first_line);
}

}  // namespace

RecordReading record_reading(const ImportLayout& layout) {
  RecordReading how;
  how.utf8 = layout.utf8;
  if (layout.csv) how.csv_separator = csv_separator(layout);
  how.page_breaks = layout.page_breaks;
  // The fields up to the last one that stores something: the fields after it only skip text
  // ([NUL], a page break's own code), and the page break may stand in their place.
  for (int i = 0; i < layout.field_count; ++i) {
    const ImportField& f = layout.fields[static_cast<std::size_t>(i)];
    how.field_widths[static_cast<std::size_t>(i)] = f.width;
    const int group = f.code >> 4;
    if (group >= 1 && group <= 8) how.field_count = i + 1;
  }
  return how;
}

ImportOutcome import_run(ui::Dialogue& d, cardstore::FileSlotTable& slots, cardstore::BlockBuffer& block,
                         const ImportLayout& layout, int into) {
  d.busy_on();
  const std::uint16_t today = cardstore::today(d.machine());

  // A new file, unsorted; the program's own sort order stays as it is.
  slots.header = cardstore::CardFileHeader::make(cardstore::kKindOther, cardstore::SortDescriptor{});
  slots.set_buffer(into, block);
  DosStatus st = slots.write_header(into, slot::kCardFile);
  bool ok = static_cast<bool>(st);
  block.clear();

  auto reader = std::make_unique<RecordReader>(layout.rec, record_reading(layout));
  auto texts = std::make_unique<ImportTexts>();
  const std::span<const std::uint8_t> buffer = slots.at(slot::kTextFile).buffer;
  // A ZIP code or telephone with characters that were no digits gets 0 in their places, so that
  // no damaged digit reaches a card file; the user is told where the first such record began.
  long damaged = 0, first_damaged_line = 0;
  bool first_record = true;
  auto take_record = [&] {
    // A header row naming the columns gives no card.
    const bool header = first_record && layout.header && is_header_row(reader->record(), layout);
    first_record = false;
    if (header) return;
    const int n = block.card_count();
    build_card(reader->record(), layout, today, *texts, block.card(n));
    if (cardstore::clear_damaged_digits(block.card(n)) && damaged++ == 0) first_damaged_line = reader->record_line();
    block.set_card_count(n + 1);
    if (block.full()) {
      st = slots.append_block(into);
      ok = static_cast<bool>(st);
      block.clear();
    }
  };
  bool read_to_the_end = false;
  while (ok) {
    // A text file that cannot be read to its end gives no new version.
    st = slots.read_text(slot::kTextFile);
    ok = static_cast<bool>(st);
    if (!ok) break;
    const std::size_t got = slots.at(slot::kTextFile).byte_count();
    if (got == 0) {
      read_to_the_end = true;
      break;
    }
    const std::span<const std::uint8_t> piece = buffer.subspan(2, got);
    std::size_t pos = 0;
    while (ok && reader->next(piece, pos)) take_record();
  }
  ImportOutcome outcome;
  if (ok && read_to_the_end) {
    if (reader->finish()) take_record();
    outcome.cut_short_line = reader->cut_short_line();
  }
  if (ok && block.card_count() > 0) st = slots.append_block(into);
  block.clear();
  d.busy_off();
  if (damaged > 0) show_digits_taken_as_zero(d.screen(), damaged, first_damaged_line);
  if (reader->not_utf8_bytes() > 0) show_not_utf8(d.screen(), reader->not_utf8_bytes(), reader->first_not_utf8_line());
  outcome.status = st;
  return outcome;
}

}  // namespace qs::listops

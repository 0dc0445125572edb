#include "listops/import_run.h"

#include <memory>
#include <string>

#include "cardstore/dates.h"
#include "listops/import_conversions.h"
#include "listops/import_reader.h"

namespace qs::listops {

namespace slot = cardstore::slot;

namespace {

void show_digits_taken_as_zero(ui::ScreenUnit& s, long count, long first_line) {
  s.clear_window(1, 11, 2, 79);
  s.write_at(1, 12, "NOT A DIGIT IN A ZIP CODE OR PHONE NUMBER-TAKEN AS 0", ui::attr::kHighlight);
  s.write_at(2, 12,
             std::to_string(count) + (count == 1 ? " record" : " records") + ", the first at line " +
                 std::to_string(first_line) + " of the text file.",
             ui::attr::kNormal);
  s.two_tone_alert();
  s.timed_key_wait(28);
}

}  // namespace

DosStatus import_run(ListContext& ctx, const ImportLayout& layout, int into) {
  ui::Dialogue& d = ctx.d;
  cardstore::FileSlotTable& slots = ctx.slots;
  cardstore::BlockBuffer& block = ctx.areas->selection;
  d.busy_on();
  const std::uint16_t today = cardstore::today(ctx.machine);

  // A new file, unsorted; the program's own sort order stays as it is.
  slots.header = cardstore::CardFileHeader::make(cardstore::kKindOther, cardstore::SortDescriptor{});
  slots.set_buffer(into, block);
  DosStatus st = slots.write_header(into, slot::kCardFile);
  bool ok = static_cast<bool>(st);
  block.clear();

  auto reader = std::make_unique<RecordReader>(layout.rec);
  long lines = 0;  // the lines of the text file before the current record
  struct {
    long count = 0;
    long first_line = 0;
  } damaged;
  auto texts = std::make_unique<ImportTexts>();
  const std::span<const std::uint8_t> buffer = slots.at(slot::kTextFile).buffer;
  while (ok) {
    // A text file that cannot be read to its end gives no new version.
    st = slots.read_text(slot::kTextFile);
    ok = static_cast<bool>(st);
    if (!ok) break;
    const std::size_t got = slots.at(slot::kTextFile).byte_count();
    if (got == 0) break;
    const std::span<const std::uint8_t> piece = buffer.subspan(2, got);
    std::size_t pos = 0;
    while (ok && reader->next(piece, pos)) {
      const int n = block.card_count();
      build_card(reader->record(), layout, today, *texts, block.card(n));
      // A ZIP code or telephone with characters that were no digits gets 0 in their places, so
      // that no damaged digit reaches a card file; the user is told which record came first.
      if (cardstore::clear_damaged_digits(block.card(n)) && damaged.count++ == 0) damaged.first_line = lines + 1;
      for (std::uint8_t c : reader->record()) lines += c == 0x0D ? 1 : 0;
      block.set_card_count(n + 1);
      if (block.full()) {
        st = slots.append_block(into);
        ok = static_cast<bool>(st);
        block.clear();
      }
    }
  }
  // A record still unfinished at the end of the file is dropped.
  if (ok && block.card_count() > 0) st = slots.append_block(into);
  block.clear();
  d.busy_off();
  if (damaged.count > 0) show_digits_taken_as_zero(d.screen(), damaged.count, damaged.first_line);
  return st;
}

}  // namespace qs::listops

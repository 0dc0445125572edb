#include "selection/selection_run.h"

#include "ui/dialogue.h"

namespace qs::listops {

namespace slot = cardstore::slot;

bool kind_reads_other_file(std::uint8_t kind) {
  const int k = kind & 0x0F;
  return k == select_kind::kExportOther || k == select_kind::kOtherLabels || k == select_kind::kOtherLetters;
}

bool kind_asks_file_name(std::uint8_t kind) {
  const int k = kind & 0x0F;
  return k == select_kind::kOtherLabels || k == select_kind::kOtherLetters;
}

bool select_segments(SelectionSetup& u, std::uint8_t kind, const SegmentConsumer& consumer) {
  ui::Dialogue& d = u.d;
  ui::ScreenUnit& s = d.screen();
  d.clear_help_lines();
  s.save_cursor();
  s.set_cursor(0, 12);
  s.write_repeated(' ', 63, ui::attr::kNormal);
  s.restore_cursor();
  s.escape_flag = 0;
  const bool other = kind_reads_other_file(kind);
  SelectionEngine engine(u.slots, s, u.criteria, u.card_block, u.selection, other, u.segment_size);
  // A full segment says "of more than 200" only when another card does follow: a run of exactly
  // 200 (or 400) matching cards is counted as complete, not left promising more it never finds.
  engine.set_look_ahead(true);
  long offset = 0;
  bool first = true;
  bool stopped = false;
  for (;;) {
    engine.select_next();
    consumer(
        Segment{u.selection, u.selection.card_count(), offset, engine.segment_size(), first, engine.more(), &stopped});
    first = false;
    if (s.escape_flag) stopped = true;
    if (!engine.more() || stopped) break;
    offset += engine.segment_size();
  }
  s.escape_flag = 0;  // taken into the run's end
  engine.close();
  if (other) u.slots.close_quietly(slot::kCardFile);  // only read
  const std::uint8_t whole = kind;
  if ((whole == select_kind::kLetters || whole == select_kind::kOtherLetters) && !stopped && u.letters_done) {
    u.letters_done();
  }
  return stopped;
}

SelectionEnd define_and_select(SelectionSetup& u, std::uint8_t kind, const SegmentConsumer& consumer) {
  if (!define_criteria(u, kind)) return SelectionEnd::Escaped;
  return select_segments(u, kind, consumer) ? SelectionEnd::Stopped : SelectionEnd::Selected;
}

}  // namespace qs::listops

/*
 * Builds the card counter's text and writes it, or the notice of an empty selection, to the
 * screen.
 */
#include "selection/card_counter.h"

#include "ui/dialogue.h"

namespace qs::listops {

std::string card_counter_text(int n, int total, bool more, int segment_size, long offset) {
  std::string t = "Card " + ui::number_text(n, 3);
  if (more) {
    t += " of more than " + ui::number_text(segment_size, 3);
  } else {
    t += " of " + ui::number_text(total, 3);
  }
  t += " cards.";
  // An offset of 200 with segments of 200 gives 00201..00400; offsets up to 99 show no segment.
  if (offset > 99)
    t += " Segment " + ui::number_text(offset + 1, 5) + ".." + ui::number_text(offset + segment_size, 5);
  return t;
}

void show_card_counter(ui::ScreenUnit& s, int n, int total, bool more, int segment_size, long offset) {
  s.save_cursor();
  s.set_cursor(24, 11);
  // Blanks the row first, so that a shorter text leaves nothing of a longer one.
  s.write_repeated(' ', 69, ui::attr::kNormal);
  s.write_at(24, 12, card_counter_text(n, total, more, segment_size, offset), ui::attr::kNormal);
  s.restore_cursor();
}

void show_no_cards_selected(ui::ScreenUnit& s) {
  s.set_cursor(2, 12);
  s.write_repeated(' ', 63, ui::attr::kNormal);
  s.write_at(2, 12, "NO CARDS MEET SELECTION CRITERIA", ui::attr::kHighlight);
  s.timed_key_wait(10);
}

}  // namespace qs::listops

// The card counter on the bottom line: "Card 001 of 057 cards." for a segment that ends the
// selection, "Card 001 of more than 200 cards." while more follow, and from the third
// hundred of selected cards on the segment's place, " Segment 00201..00400". The print and
// export runs show it once per segment.
#pragma once

#include <string>

#include "ui/screen_unit.h"

namespace qs::listops {

std::string card_counter_text(int n, int total, bool more, int segment_size, long offset);
void show_card_counter(ui::ScreenUnit& s, int n, int total, bool more, int segment_size, long offset);

// "NO CARDS MEET SELECTION CRITERIA" on row 2 for a short wait, when a run's selection found
// nothing.
void show_no_cards_selected(ui::ScreenUnit& s);

}  // namespace qs::listops

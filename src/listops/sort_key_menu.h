// The sort-key menu of FILE SORTING: the fourteen sort keys in a column, each with its priority
// beside it (blank when unused), edited in a working copy of the current sort order. ENTER gives
// the marked key the next priority (moving the keys that held it and those after it one place
// down), DEL takes a key's priority away (moving the later ones up), END finishes, ESC cancels;
// the menu also finishes by itself once the next priority would pass 13. The priority rules are
// kept apart from the screen in SortKeyPriorities, so that they can be checked on their own.
#pragma once

#include <cstdint>

#include "cardstore/sort_descriptor.h"
#include "ui/dialogue.h"

namespace qs::listops {

class SortKeyPriorities {
 public:
  explicit SortKeyPriorities(const cardstore::SortDescriptor& start) : order_(start) {}

  enum class Enter { Given, Refused, Finished };
  // ENTER on key k. Refused (the caller sounds the alert) when k already holds a priority below
  // the next one; Finished when this ENTER took the next priority past 13.
  Enter enter(cardstore::SortKey k);
  // DEL on key k; false (the alert) when k holds no priority.
  bool remove(cardstore::SortKey k);

  const cardstore::SortDescriptor& order() const { return order_; }
  int next_priority() const { return next_; }

 private:
  cardstore::SortDescriptor order_;
  int next_ = 1;
};

// Draws the fourteen keys from (row, col) with their priorities; `marked` in the highlight.
void draw_sort_keys(ui::Dialogue& d, int row, int col, const cardstore::SortDescriptor& order, int marked = -1);

// Runs the menu at (row, col). Entered when it finished (END, or the last priority given):
// `order` then holds the working copy. Escaped after ESC, `order` untouched. Either way the keys
// are drawn again with the priorities that now hold.
ui::InputEnd sort_key_menu(ui::Dialogue& d, int row, int col, cardstore::SortDescriptor& order);

}  // namespace qs::listops

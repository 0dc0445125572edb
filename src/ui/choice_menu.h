// The choice menus of the list operations and the review: a column of items, one marked at a
// time, each showing its own help message (the menu's first number plus its index, or plus the
// item's own offset where the numbers leave a gap). A single choice takes the marked item with
// ENTER; a multiple choice marks items with "*" one ENTER at a time and finishes with END, with
// the choice legend in the legend column. Both can be left with ESC, the stored answer
// untouched.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/dialogue.h"

namespace qs::ui {

struct ChoiceItem {
  std::string_view label;
  std::uint8_t bits = 0;  // what the item adds to a multiple choice; 0 for the "all" item
  // The item's help message counted from the menu's first: its index when negative.
  int help_offset = -1;
};

struct ChoiceMenu {
  int row = 0;
  int col = 0;
  std::span<const ChoiceItem> items;
  int help_base = 0;
  // Multiple choice: ENTER on the first item clears every bit added so far (ALL ENTRIES, ALL
  // FIELDS).
  bool first_item_clears = false;
  // Multiple choice: END finishes at once (SELECTION CONTROL); otherwise only after an ENTER.
  bool end_any_time = false;
  // Single choice: the chosen item keeps a "*" after it. A menu drawn over a frame (the
  // FUNCTION menu over the panel) leaves the column after its items alone.
  bool star_column = true;
};

// Draws the items at (row + i, col) in attribute 0x06, with "*" after those in `marked`.
void draw_choice_menu(ui::Dialogue& d, const ChoiceMenu& menu, std::uint32_t marked);

// Returns the index chosen with ENTER, or nothing after ESC. `start` is marked first.
std::optional<int> single_choice(ui::Dialogue& d, const ChoiceMenu& menu, int start = 0);

// Builds the answer from nothing, help message `legend_help` (the caller's choice legend) shown
// first; END stores it in `answer` and ends the choice Entered. ESC ends it Escaped and leaves
// `answer` as it was. Afterwards the menu stays drawn with its "*" marks (the first item's when
// the answer is 0).
InputEnd multiple_choice(ui::Dialogue& d, const ChoiceMenu& menu, std::uint8_t& answer, int legend_help);

}  // namespace qs::ui

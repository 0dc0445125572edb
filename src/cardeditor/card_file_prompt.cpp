/*
 * Runs the editing field in a loop until the card-file rule accepts the typed name or ESC ends it.
 * Only an accepted name reaches the editor's state and the card file's slot, so the caller can
 * open that slot as soon as true comes back.
 */
#include "cardeditor/card_file_prompt.h"

#include "cardeditor/help_messages.h"
#include "cardstore/card_file.h"
#include "cardstore/card_file_name.h"
#include "ui/directory_prompt.h"
#include "ui/field_editor.h"
#include "ui/file_messages.h"

namespace qs::cardeditor {
namespace {

constexpr int kNameField = 32;

// Blanks the name's place to the edge of the working area (the frame's line on its border rows).
void blank_name(ui::ScreenUnit& s, int row, int col) {
  s.set_cursor(row, col);
  // From column 50 this writes 25 cells, columns 50 to 74, and stops short of the frame's side in
  // column 75.
  s.write_repeated(row == 3 || row == 23 ? 205 : ' ', 75 - col, ui::attr::kNormal);
}

}  // namespace

std::optional<std::string> card_file_name(std::string_view typed) {
  return cardstore::card_file_name(typed, cardstore::CardFileNameKeeper::HoldingFile);
}

bool card_file_name_prompt(CardEditor& ed, int row, int col) {
  ui::Dialogue& d = ed.d;
  ui::ScreenUnit& s = d.screen();
  std::optional<std::string> accepted;
  bool escaped = false;
  while (!accepted) {
    // A fresh copy each round: a refused name is dropped and editing restarts from the last
    // accepted one, which ESC also leaves unchanged.
    std::string name = ed.other_file_name;
    d.show_help(help::kCardFileName);
    blank_name(s, row, col);
    s.set_cursor(row, col);
    s.write_text_in_area(name, ui::attr::kHighlight);
    const ui::InputEnd end =
        ui::edit_file_name(d, name, row, col, kNameField, ui::attr::kHighlight, ui::field::kNoEndKeys);
    // Done before the ending is looked at, so a listing is cleared after ESC and before a further
    // round too.
    if (d.directory_listing_shown) {
      s.clear_window(9, 12, 22, 74);
      d.clear_bottom_line();
      d.directory_listing_shown = 0;
    }
    if (end == ui::InputEnd::Escaped) {
      escaped = true;
      break;
    }
    accepted = card_file_name(name);
    if (!accepted) ui::file_name_invalid(d);
  }
  if (accepted) {
    ed.other_file_name = *accepted;
    ed.slots.set_name(cardstore::slot::kCardFile, *accepted);
    blank_name(s, row, col);
    s.set_cursor(row, col);
    s.write_text_in_area(*accepted, ui::attr::kNormal);
  }
  s.clear_window(9, 12, 22, 74);
  d.clear_help_lines();
  d.clear_bottom_line();
  d.clear_legend_column();
  return !escaped;
}

}  // namespace qs::cardeditor

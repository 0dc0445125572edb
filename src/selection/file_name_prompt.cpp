#include "selection/file_name_prompt.h"

#include <algorithm>

#include "selection/selection_help.h"
#include "ui/field_editor.h"
#include "ui/file_messages.h"
#include "vocabulary/ascii.h"

namespace qs::listops {
namespace {

bool contains_letters(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (same_letters(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

int slot_for_mode(std::uint8_t mode) {
  switch (mode & 0x0F) {
    case prompt_mode::kTextFileSlot: return cardstore::slot::kTextFile;
    case prompt_mode::kCardFileSlot: return cardstore::slot::kCardFile;
    default: return 0;
  }
}

}  // namespace

bool accept_card_file_name(std::string& name) {
  if (name.empty()) return false;
  const auto dot = name.find('.');
  if (dot == std::string::npos) {
    name += ".CFD";
  } else if (!same_letters(std::string_view(name).substr(dot + 1), "CFD")) {
    return false;
  }
  if (name.size() > cardstore::kSlotNameMax) return false;
  // The ZIP names belong to the MASTER FILES.
  if (name.size() > 3 && same_letters(std::string_view(name).substr(0, 3), "ZIP")) return false;
  return true;
}

bool accept_text_file_name(std::string_view name) { return !name.empty() && !contains_letters(name, ".CF"); }

bool file_name_prompt(ui::Dialogue& d, cardstore::FileSlotTable& slots, std::string& other_file_name,
                      std::uint8_t mode) {
  ui::ScreenUnit& s = d.screen();
  const int slot = slot_for_mode(mode);
  const bool card_file = (mode & prompt_mode::kCardFileName) != 0;
  int row = 0, col = 0;
  s.get_cursor(row, col);
  const int room = std::min(kFileNameWidth, 75 - col);
  auto blank_field = [&] {
    s.set_cursor(row, col);
    s.write_repeated(' ', room, ui::attr::kNormal);
  };
  bool accepted = false;
  for (;;) {
    std::string name = slot != 0 ? slots.at(slot).name : other_file_name;
    // Asking for a card file says so, whichever slot the name goes to.
    d.show_help(card_file || slot == 0 ? help::kCardFileName : help::kTextFileName);
    blank_field();
    s.write_at(row, col, name, ui::attr::kHighlight);
    if (ui::edit_file_name(d, name, row, col, kFileNameWidth, ui::attr::kHighlight, ui::field::kNoEndKeys) ==
        ui::InputEnd::Escaped) {
      break;
    }
    const bool ok = card_file ? accept_card_file_name(name) : accept_text_file_name(name);
    if (!ok) {
      ui::file_name_invalid(d);
      continue;
    }
    if (slot != 0) slots.set_name(slot, name);
    if (card_file || slot == 0) other_file_name = name;
    blank_field();
    s.write_at(row, col, name, ui::attr::kNormal);
    accepted = true;
    break;
  }
  if (!accepted) {
    // ESC returns at once; only a directory listing of F9 is taken away again.
    if (d.directory_listing_shown) {
      s.save_cursor();
      s.clear_window(9, 12, 22, 74);
      d.clear_bottom_line();
      s.restore_cursor();
      d.directory_listing_shown = 0;
    }
    return false;
  }
  s.save_cursor();
  s.clear_window(9, 12, 22, 74);
  d.directory_listing_shown = 0;
  d.clear_help_lines();
  d.clear_bottom_line();
  d.clear_legend_column();
  s.restore_cursor();
  return accepted;
}

}  // namespace qs::listops

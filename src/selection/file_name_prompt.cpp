/*
 * Edits a copy of a slot's name or of the other-file name and writes it back only after the prompt
 * succeeds, so ESC leaves both as they were. The mode's low bits pick the name, and bit 7 picks
 * which of the two rules the shared prompt is given.
 */
#include "selection/file_name_prompt.h"

#include <optional>
#include <utility>

#include "cardstore/card_file_name.h"
#include "selection/selection_help.h"
#include "ui/file_name_prompt.h"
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

// Returns 0 for no slot, which makes the caller edit other_file_name; 0x81 masks to 1, the
// card-file slot.
int slot_for_mode(std::uint8_t mode) {
  switch (mode & 0x0F) {
    case prompt_mode::kTextFileSlot: return cardstore::slot::kTextFile;
    case prompt_mode::kCardFileSlot: return cardstore::slot::kCardFile;
    default: return 0;
  }
}

}  // namespace

bool accept_card_file_name(std::string& name) {
  std::optional<std::string> accepted = cardstore::card_file_name(name, cardstore::CardFileNameKeeper::Slot);
  if (accepted) name = std::move(*accepted);
  return accepted.has_value();
}

// Finds .CF at any position, not just at the end, so LIST.CFD and A.CF.TXT are both refused.
bool accept_text_file_name(std::string_view name) { return !name.empty() && !contains_letters(name, ".CF"); }

bool file_name_prompt(ui::Dialogue& d, cardstore::FileSlotTable& slots, std::string& other_file_name,
                      std::uint8_t mode) {
  const int slot = slot_for_mode(mode);
  const bool card_file = (mode & prompt_mode::kCardFileName) != 0;
  std::string name = slot != 0 ? slots.at(slot).name : other_file_name;
  // Asking for a card file says so, whichever slot the name goes to.
  const int help = card_file || slot == 0 ? help::kCardFileName : help::kTextFileName;
  const ui::FileNameRule rule = card_file ? ui::FileNameRule(accept_card_file_name)
                                          : ui::FileNameRule([](std::string& n) { return accept_text_file_name(n); });
  if (!ui::file_name_prompt(d, name, help, rule)) return false;
  if (slot != 0) slots.set_name(slot, name);
  // A card-file name that went to a slot is kept here too: mode 0x81 writes both.
  if (card_file || slot == 0) other_file_name = name;
  return true;
}

}  // namespace qs::listops

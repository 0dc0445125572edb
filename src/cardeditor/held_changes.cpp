/*
 * Creates the holding file for a function about to start, and turns to the user only when earlier
 * changes are still pending in it. If the user agrees, the old file is set aside and creation is
 * tried once more. Refusal or a failure at any step gives false, and the function does not begin.
 */
#include "cardeditor/held_changes.h"

#include <string>

#include "ui/store_messages.h"

namespace qs::cardeditor {

namespace slot = cardstore::slot;

namespace {

// Whether the user sets the held changes aside under `aside` and goes on.
bool ask_to_set_aside(CardEditor& ed, const cardstore::ReplayOutcome& held, const std::string& aside) {
  ui::Dialogue& d = ed.d;
  ui::ScreenUnit& s = d.screen();
  const std::string journal = ed.slots.at(slot::kHolding).name;
  d.clear_help_lines();
  if (held.unreadable.empty()) {
    s.write_at(1, 12, "CHANGES HELD IN " + journal + " ARE NOT SAVED YET", ui::attr::kHighlight);
  } else {
    const std::string full = journal + " NOT SAVED-CANNOT READ " + held.unreadable;
    const std::string brief = "NOT SAVED-CANNOT READ " + held.unreadable;
    s.write_at(1, 12, ui::fitting_line({full, brief}), ui::attr::kHighlight);
  }
  s.low_buzz();
  s.write_at(2, 12, "Set them aside in " + aside + " and go on? ", ui::attr::kNormal);
  bool yes = true;
  // ENTER can accept the preset yes, so ESC is tested separately and counts as a refusal.
  const bool escaped = d.answer(true, yes) == ui::InputEnd::Escaped;
  d.clear_help_lines();
  return yes && !escaped;
}

}  // namespace

bool start_holding_file(CardEditor& ed, cardstore::ChangeBuffers buffers, const cardstore::SaveTarget& target,
                        cardstore::HoldingState& state) {
  cardstore::ReplayOutcome held;
  cardstore::HoldingStart h = cardstore::create_holding_file(ed.slots, buffers, target, state, nullptr, &held);
  // Only PendingKept leads to the question; a start that failed in another way returns false here.
  if (h != cardstore::HoldingStart::PendingKept) return h == cardstore::HoldingStart::Created;
  // The name is fetched before asking because the question shows it; an empty one ends the attempt
  // without a question.
  const std::string aside = cardstore::next_set_aside_name(ed.slots);
  if (aside.empty() || !ask_to_set_aside(ed, held, aside)) return false;
  if (!cardstore::set_aside_holding_file(ed.slots)) return false;
  // Changes still pending at this second try count as failure, so the user is asked at most once.
  return cardstore::create_holding_file(ed.slots, buffers, target, state) == cardstore::HoldingStart::Created;
}

}  // namespace qs::cardeditor

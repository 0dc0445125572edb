/*
 * Binds the file slots to a few shared block buffers at construction, then resets names and two of
 * those bindings on each return to the panel.
 */
#include "cardeditor/card_editor.h"

#include <span>

#include "cardeditor/help_messages.h"

namespace qs::cardeditor {

CardEditor::CardEditor(Machine& machine) : m(machine), d(machine, card_editor_help), slots(machine, d.screen()) {
  // Done in the body because the buffers are declared after the slot table and are constructed
  // later.
  assign_buffers();
}

void CardEditor::assign_buffers() {
  slots.set_buffer(cardstore::slot::kHolding, entry);
  slots.set_buffer(cardstore::slot::kCardFile, entry);
  slots.set_buffer(cardstore::slot::kTemp, change);
  slots.set_buffer(cardstore::slot::kTextFile, change);
  slots.set_buffer(cardstore::slot::kPrinterParameters, std::span<std::uint8_t>(printer_parameters),
                   cardstore::kPrinterParametersCapacity);
  // These slots share one buffer, so it cannot keep separate blocks for two of them.
  for (int s = cardstore::slot::kMasterFirst; s <= cardstore::slot::kMasterLast; ++s) slots.set_buffer(s, file);
  slots.restore_default_names();
}

void CardEditor::restore_slots() {
  slots.restore_default_names();
  slots.set_buffer(cardstore::slot::kTextFile, change, cardstore::kTextCapacity);
  slots.set_buffer(cardstore::slot::kCardFile, entry, cardstore::kTextCapacity);
}

}  // namespace qs::cardeditor

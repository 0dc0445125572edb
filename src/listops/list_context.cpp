/*
 * Ties the file slots to shared working areas, so data read through one slot lasts only until
 * another slot on the same area is filled.
 */
#include "listops/list_context.h"

#include <algorithm>

#include "listops/list_help.h"

namespace qs::listops {

namespace slot = cardstore::slot;

// The member d is declared before slots and must stay so, because slots is built from d.screen().
ListContext::ListContext(Machine& m)
    : machine(m),
      d(m, [](ui::Dialogue& dd, int n) { list_help(dd, n); }),
      slots(m, d.screen()),
      areas(std::make_unique<ListAreas>()) {
  assign_buffers();
}

void ListContext::assign_buffers() {
  ListAreas& a = *areas;
  for (int n = slot::kMasterFirst; n <= slot::kMasterLast; ++n) slots.set_buffer(n, a.card_block);
  slots.set_buffer(slot::kHolding, a.selection);
  slots.set_buffer(slot::kCardFile, a.selection);
  slots.set_buffer(slot::kTemp, a.text, cardstore::kTextCapacity);
  slots.set_buffer(slot::kTextFile, a.text, cardstore::kTextCapacity);
  slots.set_buffer(slot::kPrinterParameters, a.printer_block, cardstore::kPrinterParametersCapacity);
  slots.restore_default_names();
}

void ListContext::panel_slots() {
  slots.restore_default_names();
  slots.set_buffer(slot::kTextFile, areas->text, cardstore::kTextCapacity);
  // Slot 5 gets the selection buffer as raw bytes here, not as the card block that assign_buffers
  // gives it; import_run sets the block again on the slot it writes cards through.
  slots.set_buffer(slot::kCardFile, areas->selection.raw(), cardstore::kTextCapacity);
}

void ListContext::load_printer_parameters() {
  const int n = slot::kPrinterParameters;
  // Stays 0 when the file fails to open or read, so from_file gets an empty span and yields the
  // defaults.
  std::size_t got = 0;
  if (slots.open(n)) {
    if (slots.read_text(n)) got = slots.at(n).byte_count();
    slots.close_quietly(n);  // only read
  }
  got = std::min(got, cardstore::kPrinterParametersSize);
  printer_parameters = cardstore::PrinterParameters::from_file(std::span<const std::uint8_t>(areas->printer_block.data() + 2, got));
}

SelectionSetup ListContext::selection_setup() {
  return SelectionSetup{d, slots, criteria, current_sort, other_file_name, areas->card_block, areas->selection,
                        kListSegmentSize};
}

}  // namespace qs::listops

#include "cardeditor/qsetcard.h"

#include <algorithm>
#include <memory>

#include "cardeditor/add_new_data.h"
#include "cardeditor/card_editor.h"
#include "cardeditor/review.h"
#include "cardstore/data_lock.h"
#include "cardstore/printer_parameters.h"
#include "cardstore/saving.h"
#include "panel/panel.h"
#include "vocabulary/chain_code.h"
#include "ui/disk_error_handler.h"

namespace qs::cardeditor {
namespace {

namespace slot = cardstore::slot;

// PRNPARAM.CFS into the printer parameter block; a missing or short file gives the defaults.
void load_printer_parameters(CardEditor& ed) {
  std::span<const std::uint8_t> bytes;
  cardstore::FileSlot& f = ed.slots.at(slot::kPrinterParameters);
  if (ed.slots.open(slot::kPrinterParameters)) {
    if (ed.slots.read_text(slot::kPrinterParameters)) {
      bytes = std::span<const std::uint8_t>(f.buffer.data() + 2, f.byte_count());
    }
    ed.slots.close_quietly(slot::kPrinterParameters);  // only read
  }
  cardstore::PrinterParameters p = cardstore::PrinterParameters::from_file(bytes);
  std::copy(p.bytes().begin(), p.bytes().end(), ed.printer_parameters.begin() + 2);
}

void run_cell(CardEditor& ed, int cell, bool other_files) {
  ed.restore_slots();
  if (cell == 1) run_add_new_data(ed, other_files);
  if (cell == 6) run_review(ed, other_files);
  ed.restore_slots();
}

}  // namespace

int run_qsetcard(Machine& m, std::uint8_t chain_code) {
  if (!m.memory_available(kWorkingMemory)) return launcher::request::kNoMemory;
  auto ed = std::make_unique<CardEditor>(m);
  ui::ScreenUnit& s = ed->d.screen();
  s.video_setup();
  s.cursor_shape(true);
  ui::install_disk_error_handler(ed->d);
  // One card program at a time on the data directory: held until this program ends.
  cardstore::DataLock lock(ed->d.screen().machine().disk(), ed->d.screen());
  if (!lock.held()) return 0;  // the user left: back to the main panel
  ui::DirectoryFollower follow(ed->d, [&lock](bool& waited) { return lock.follow_directory(waited); });

  ed->criteria.clear();
  ed->other_file_name = std::string(kDefaultOtherFile);
  load_printer_parameters(*ed);
  ed->current_order = cardstore::kStandardSortOrder;

  // Whatever an interrupted run left in the holding file, and the changes set aside while a
  // damaged file stood in their way, are saved before anything else.
  cardstore::replay_held_changes(ed->slots, cardstore::ChangeBuffers{ed->entry, ed->change, ed->file});
  ed->restore_slots();

  s.clear_screen();
  int f = launcher::request_of(chain_code);
  if (f > 6) {
    s.two_tone_alert();
    chain_code = 0;
  }
  panel::OwnedCells owned;
  owned.cells = (1u << 1) | (1u << 6);
  CardEditor& editor = *ed;
  owned.run = [&editor](ui::Dialogue&, int cell, bool other_files) { run_cell(editor, cell, other_files); };
  try {
    panel::run_main_panel(ed->d, chain_code, owned);
  } catch (const ChainExit& e) {
    return e.code;
  }
}

}  // namespace qs::cardeditor

// The card editor's program-wide state, one object for a whole run of QSETCARD: the dialogue
// (help, key reader, insert mode), the file slot table, the three block buffers and the printer
// parameter block laid out once at start, the edit card, the current other-file name, the
// current sort order and the selection criteria. Every function of the card editor gets it by
// reference.
//
// Buffers and their roles:
//   entry buffer   the cards typed in ADD NEW DATA, in entry order; the segment being reviewed;
//                  the pending changes while they are saved. Slots 1 and 5 use it.
//   change buffer  the pending changes of a review; the output block while saving. Slots 2, 4.
//   file buffer    blocks of the file being searched or merged. Slots 16 to 25.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "cardstore/file_slot.h"
#include "cardstore/sort_descriptor.h"
#include "selection/selection_criteria.h"
#include "platform/machine.h"
#include "ui/dialogue.h"

namespace qs::cardeditor {

inline constexpr std::size_t kPrinterParameterBlock = 208;
// Two block buffers of 32,016 bytes and the printer parameter block above the program's data,
// the entry buffer of 32,004 bytes inside it: what the program must be granted at start.
inline constexpr std::size_t kWorkingMemory = 2 * cardstore::kBlockBufferBytes + kPrinterParameterBlock + 32004;

inline constexpr std::string_view kDefaultOtherFile = "CARDFILE.CFD";

struct CardEditor {
  explicit CardEditor(Machine& m);
  CardEditor(const CardEditor&) = delete;
  CardEditor& operator=(const CardEditor&) = delete;

  // Slots 1 and 5 the entry buffer, 2 and 4 the change buffer, 3 the printer parameter block,
  // the MASTER FILES the file buffer.
  void assign_buffers();
  // What returning to the panel does: slots 2, 4 and 5 their default names, 4 and 5 their
  // default buffers with capacity 16,000.
  void restore_slots();

  Machine& m;
  ui::Dialogue d;
  cardstore::FileSlotTable slots;
  cardstore::BlockBuffer entry;
  cardstore::BlockBuffer change;
  cardstore::BlockBuffer file;
  std::array<std::uint8_t, kPrinterParameterBlock> printer_parameters{};

  cardstore::CardRecord edit_card{};
  std::string other_file_name{kDefaultOtherFile};
  cardstore::SortDescriptor current_order = cardstore::kStandardSortOrder;
  // The review's selection criteria, kept from one review to the next within a run.
  listops::SelectionCriteria criteria;
};

}  // namespace qs::cardeditor

// QSETLIST's program-wide state, in one object passed by reference: the dialogue state, the
// file slot table, the four working areas laid out at start (selection buffer, printer parameter
// block, text buffer, card block buffer), the selection criteria, the current sort order, the
// print settings and the current other-file name. They live for one run of the program, so a
// second print run starts with the answers of the first.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "cardstore/card_file.h"
#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "cardstore/sort_descriptor.h"
#include "selection/selection_criteria.h"
#include "selection/selection_run.h"
#include "ui/dialogue.h"

namespace qs::listops {

// The working areas, in the order the program lays them out.
struct ListAreas {
  cardstore::BlockBuffer selection;                    // 32,032 bytes reserved
  std::array<std::uint8_t, 208> printer_block{};       // the 195 bytes of PRNPARAM.CFS
  std::array<std::uint8_t, 32016> text{};              // a document of 16,000 bytes, then one card's text
  cardstore::BlockBuffer card_block;                   // one block as read from a card file
};
inline constexpr std::size_t kSelectionAreaBytes = 32032;
inline constexpr std::size_t kAreasBytes = kSelectionAreaBytes + 208 + 32016 + cardstore::kBlockBufferBytes;
inline constexpr std::size_t kTextCardOffset = 16002;  // the expanded text of one card

inline constexpr const char* kDefaultOtherFileName = "CARDFILE.CFD";

struct ListContext {
  explicit ListContext(Machine& m);
  ListContext(const ListContext&) = delete;
  ListContext& operator=(const ListContext&) = delete;

  Machine& machine;
  ui::Dialogue d;
  cardstore::FileSlotTable slots;
  std::unique_ptr<ListAreas> areas;
  SelectionCriteria criteria;
  cardstore::SortDescriptor current_sort = cardstore::kStandardSortOrder;
  cardstore::PrinterParameters printer_parameters = cardstore::PrinterParameters::defaults();
  std::string other_file_name = kDefaultOtherFileName;

  // The slots' buffers as the program starts them (MASTER FILES the card block buffer, 1 and 5
  // the selection buffer, 2 and 4 the text buffer, 3 the printer parameter block).
  void assign_buffers();
  // What drawing the main panel does: the default names of slots 2, 4 and 5, the text buffer for
  // slot 4 and the selection buffer for slot 5, each with a capacity of 16,000 bytes.
  void panel_slots();
  // Reads PRNPARAM.CFS into the printer parameter block; a missing or short file gives the
  // defaults for what it lacks.
  void load_printer_parameters();

  // What a selection run borrows: the dialogue, slots, criteria, sort order, other-file name
  // and the two card areas, with QSETLIST's segment size.
  SelectionSetup selection_setup();
};

}  // namespace qs::listops

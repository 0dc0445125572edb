// Define and select: one print or export run's "DEFINING FILE SEARCH CRITERIA" dialogue, then
// the segments of chosen cards handed one after another to the run's consumer. QSETLIST's
// printing and export call it with their kind; the card editor's review calls the dialogue and
// the segment loop with its own smaller segment size. Everything it works on is borrowed from the
// calling program through SelectionSetup. The dialogue is criteria_dialogue.cpp, the segment
// loop selection_run.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cardstore/card_file.h"
#include "cardstore/file_slot.h"
#include "cardstore/sort_descriptor.h"
#include "selection/selection_criteria.h"
#include "selection/selection_engine.h"
#include "ui/dialogue.h"

namespace qs::listops {

// The kind of a run: where the cards come from and what is done with them.
namespace select_kind {
inline constexpr std::uint8_t kLabels = 1;          // MASTER FILES, labels
inline constexpr std::uint8_t kLetters = 2;         // MASTER FILES, form letter or list
inline constexpr std::uint8_t kExport = 3;          // MASTER FILES, export
inline constexpr std::uint8_t kExportOther = 4;     // the other card file, already named, export
inline constexpr std::uint8_t kOtherLabels = 8;     // the other card file, asked for, labels
inline constexpr std::uint8_t kOtherLetters = 9;    // the other card file, asked for, form letter or list
inline constexpr std::uint8_t kListRun = 0x10;      // a list rather than a form letter
}  // namespace select_kind

bool kind_reads_other_file(std::uint8_t kind);
bool kind_asks_file_name(std::uint8_t kind);

// What a run borrows from its program.
struct SelectionSetup {
  ui::Dialogue& d;
  cardstore::FileSlotTable& slots;
  SelectionCriteria& criteria;
  cardstore::SortDescriptor& current_sort;
  std::string& other_file_name;
  cardstore::BlockBuffer& card_block;  // the blocks as read
  cardstore::BlockBuffer& selection;   // the segment
  int segment_size = kListSegmentSize;
  // Called when a form-letter run has handed over its last segment and was not stopped: where the
  // caller lends its printer, the closing form feed.
  std::function<void()> letters_done = nullptr;
};

// One segment as the consumer gets it.
struct Segment {
  const cardstore::BlockBuffer& cards;
  int count;     // cards in this segment
  long offset;   // selected cards handed over before it
  int size;      // the segment size S
  bool first;
  bool more;     // more cards follow
  // A consumer that takes no more (ESC during printing, a write that failed) stops the run
  // here: no further segment is selected.
  void stop() const { *stopped = true; }
  bool* stopped;
};
using SegmentConsumer = std::function<void(const Segment&)>;

// The dialogue: the other card file's name where the kind asks for it, the ZIP range, the
// selection control and the ranges and field search it calls for. False when the user left
// it with ESC (the other card file is then closed).
bool define_criteria(SelectionSetup& setup, std::uint8_t kind);

// Selects the segments and hands each to the consumer until no more cards follow or the run is
// stopped, then closes the other card file and ends a form-letter run with letters_done. True
// when it was stopped: by the consumer, or by the disk-error handler giving up on a file (the
// screen unit's escape flag, which the selection clears when it starts and takes in at its end).
bool select_segments(SelectionSetup& setup, std::uint8_t kind, const SegmentConsumer& consumer);

// How a selection run went, as a print or export run calls it.
enum class SelectionEnd {
  Selected,  // every segment handed over
  Stopped,   // the consumer stopped it
  Escaped,   // the dialogue was left with ESC; nothing was selected
};

// Both, as a print or export run calls them.
SelectionEnd define_and_select(SelectionSetup& setup, std::uint8_t kind, const SegmentConsumer& consumer);

}  // namespace qs::listops

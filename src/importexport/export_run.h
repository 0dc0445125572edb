// The export run: the selection of cards from the MASTER FILES or the other card file, and for
// every selected card, in the selection's order, the export format EXPTFORM.CFS filled in for it
// and appended to the open text file (the new version of `destination`, written beside it); one
// byte 0x1A ends the file. A format with the code [UTF-8] writes a Linux text file instead: the
// PC's letters in UTF-8, a FF code's page break as a plain form feed, and no 0x1A; with [CSV] it
// begins with the UTF-8 byte order mark, and with [HEADER] the header row follows. The export
// dialogue calls it once the format is read and the text file created, and puts the new version
// in place when it is done.
#pragma once

#include <cstdint>
#include <string_view>

#include <functional>
#include <span>

#include "printing/merge_codes.h"
#include "selection/selection_run.h"

namespace qs::listops {

enum class [[nodiscard]] ExportResult {
  Done,        // every selected card written, and the closing 0x1A
  NoCards,     // no card met the criteria: nothing written, the text file still open
  Escaped,     // ESC in the selection dialogue: nothing written, the text file still open
  WriteFailed  // an append failed: the text file keeps the cards written before and is closed
};

// What the run borrows from its program: the selection's setup (its dialogue, file slots and
// card areas), the room for one card's text (behind the text buffer's byte count word), and how
// the slots are given back to the main panel when the run is over.
struct ExportPlace {
  SelectionSetup selection;
  std::span<std::uint8_t> card_text;
  std::function<void()> panel_slots;
};

// `format` is EXPTFORM.CFS as read and `table` its merge codes; from_master_files chooses the
// MASTER FILES, otherwise the other card file open in the other-card-file slot.
ExportResult export_run(ExportPlace& place, std::span<const std::uint8_t> format, const MergeTable& table,
                        bool from_master_files, std::string_view destination, std::uint64_t* cards_written = nullptr);

}  // namespace qs::listops

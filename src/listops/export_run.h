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

#include "listops/list_context.h"
#include "listops/merge_codes.h"

namespace qs::listops {

enum class [[nodiscard]] ExportResult {
  Done,        // every selected card written, and the closing 0x1A
  NoCards,     // no card met the criteria: nothing written, the text file still open
  Escaped,     // ESC in the selection dialogue: nothing written, the text file still open
  WriteFailed  // an append failed: the text file keeps the cards written before and is closed
};

// `format` is EXPTFORM.CFS as read and `table` its merge codes; from_master_files chooses the
// MASTER FILES, otherwise the other card file open in the other-card-file slot.
ExportResult export_run(ListContext& ctx, std::span<const std::uint8_t> format, const MergeTable& table,
                        bool from_master_files, std::string_view destination, std::uint64_t* cards_written = nullptr);

}  // namespace qs::listops

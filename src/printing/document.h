// Documents as the list operations read them (the format: printing/document_format.h): form
// letters and list formats written by the typewriter, at most 16,000 bytes (a longer file is cut),
// lines ended by carriage return and line feed, the text ended by 0x1A. The typewriter marks soft line ends and other formatting with the
// high bit, which the merge clears as it copies. A file longer than 540 bytes whose byte 512 from
// the end is 0x1A carries the typewriter's 512-byte settings trailer; of it the list operations
// take only bytes 15 to 39, the document's printer option commands (a length byte and up to 24
// characters), which replace those of the documents entry of the print settings. A file without
// the trailer that is written on Linux in UTF-8 has its letters turned into the PC's, as the cards
// hold theirs: a letter and the card data it takes then print alike.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "printing/document_format.h"
#include "printing/merge_codes.h"
#include "ui/dialogue.h"

namespace qs::listops {

// The text buffer's first half: the byte count word and the document.
struct DocumentBuffer {
  std::array<std::uint8_t, 2 + kDocumentMax> raw{};
  std::size_t length = 0;  // bytes of the file taken
  std::span<const std::uint8_t> text() const { return {raw.data() + 2, length}; }
};

// The option commands a settings trailer carries, if the bytes have one.
struct TrailerOptions {
  bool present = false;
  std::string commands;  // at most 24 characters
};
TrailerOptions trailer_options(std::span<const std::uint8_t> file_bytes);

// Puts the trailer's option commands into the documents entry (flag 1 when there are any).
void apply_trailer(const TrailerOptions& t, cardstore::PrinterParameters& params);

enum class DocumentSource { FormLetter, ListFormat, ImportFormat };

// Opens the text-file slot's file, reads it into the buffer, closes it. A list format (or the
// export format) not in the data directory is read from drive A:, the system directory, at once;
// only when it is not there either the system-diskette message asks for it, and any key looks
// on drive A: again. A missing form letter shows "The specified file cannot be found."; any key
// asks for the name again (the caller's prompt). An import format named without a drive or
// directory is looked for in the data directory, then on drive A: where the shipped ones are,
// and shows "The specified file cannot be found." when it is in neither. ESC gives up. Other
// errors show "FILE NAME INVALID". Returns Loaded, Respecify (ask for the name again) or Abort.
enum class [[nodiscard]] OpenResult { Loaded, Respecify, Abort };
OpenResult open_document(ui::Dialogue& d, cardstore::FileSlotTable& slots, DocumentSource source,
                         DocumentBuffer& doc);

// What a document is read for: printing (form letters and lists) or the export format.
enum class DocumentUse { Printing, Export };

// After a document is read: a UTF-8 text without the trailer takes the PC's letters (one the PC
// lacks becomes "?", a byte order mark goes), except an export format that writes UTF-8 itself
// ([UTF-8]), whose own letters then go out as written; the trailer's option commands and the
// scan's margin and page length go into the documents entry; the merge table is built.
void prepare_document(DocumentBuffer& doc, cardstore::PrinterParameters& params, MergeTable& table,
                      DocumentUse use = DocumentUse::Printing);

}  // namespace qs::listops

// The document file (printing/document_format.h) as the typewriter writes and reads it. The text comes line by line: a line
// ended by the paragraph mark ends in carriage return and line feed, a line ended by word wrap
// in 0x8D 0x0A (a carriage return with the high bit set marks a soft line end), an empty line
// that is not the last one is just 0x8D 0x0A. Then "[LEFT MARGIN=nn]" and "[PAGE=nn]", the end
// mark 0x1A and the 511-byte settings trailer (the settings block from its offset 2). So the
// end mark stands 512 bytes before the end, and the file is 537 bytes longer than its text.
// The list operations read the same files as form letters. A file without the trailer (any
// plain text, with line ends of a PC or of Linux) loads too: its lines are cut at 72 characters,
// and a UTF-8 text has its letters turned into the PC's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "printing/document_format.h"
#include "typewriter/document_settings.h"
#include "typewriter/line_store.h"

namespace qs::typewriter {

inline constexpr std::size_t kDocumentBufferBytes = 32000;

std::vector<std::uint8_t> build_document_image(const LineStore& lines, const DocumentSettings& settings);

// Replaces the document by the file's contents. With a trailer, the settings are taken from
// it (within their limits); without one, the settings other than the cursor stay as they are.
// Carriage return and line feed, or a lone line feed, end a paragraph. false when the text had
// more lines than the work space holds: the document then holds its first 390.
// How the text was read, for a GET that tells the user.
struct TextReading {
  bool utf8 = false;          // read as UTF-8 and turned into the PC's letters
  bool letters_lost = false;  // some of them the PC lacks, now "?"
};
bool load_document_image(std::span<const std::uint8_t> file, LineStore& lines, DocumentSettings& settings,
                         TextReading* reading = nullptr);

}  // namespace qs::typewriter

// The document file: what the typewriter writes (typewriter/document_file.h) and the list
// operations read as form letters, list formats and import and export formats
// (printing/document.h, printing/merge_codes.h, importexport/). Lines end in carriage return and
// line feed, or in the soft line end 0x8D 0x0A where the typewriter's word wrap broke them; the
// text ends with the end mark 0x1A. A saved document then carries the 511-byte settings trailer
// after the end mark, so that the end mark stands 512 bytes before the file's end; before the end
// mark the typewriter writes "[LEFT MARGIN=nn]" and "[PAGE=nn]", which insert nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qs {

inline constexpr std::uint8_t kEndMark = 0x1A;
// The soft line end, before a line feed; anywhere else 0x8D is the letter ì.
inline constexpr std::uint8_t kSoftLineEnd = 0x8D;

// A merge code is "[" and at most 19 more characters before its "]", on one line: the "]"
// stands at most this many places after the "[".
inline constexpr int kMergeCodeReach = 20;

// The settings trailer after the end mark: the typewriter's settings block from its offset 2.
inline constexpr std::size_t kTrailerBytes = 511;
// "[LEFT MARGIN=nn]", "[PAGE=nn]", the end mark and the trailer: a saved document is this much
// longer than its text.
inline constexpr std::size_t kFileOverhead = 16 + 9 + 1 + kTrailerBytes;
// The document's printer option commands in the trailer, counted from the end mark: a length
// byte and up to 24 characters.
inline constexpr std::size_t kTrailerOptionsAt = 15;
inline constexpr std::size_t kTrailerOptionsMax = 24;

// The list operations take a trailer only from a file of at least 541 bytes. The typewriter's GET
// knows its own save from kFileOverhead bytes on (a last byte that is not the end mark, the end
// mark 512 bytes before the end), so that an empty saved document loads empty with its settings
// rather than as the text of its settings codes; a form letter of up to three characters saved
// by the typewriter keeps the print settings' own option commands in QSETLIST.
inline constexpr std::size_t kTrailerFileMin = 541;

}  // namespace qs

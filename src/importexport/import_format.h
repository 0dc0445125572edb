// The import format control file and the record layout made from it. The user writes the file
// to say how many lines one record of a text mailing list has (REC=n) and which part of which
// line goes into which card field:
//
//   REC=3
//   1:V[Nameline]|
//   2:V[Address]|
//   3:V[City],V[State] V[ZZZZZ]|
//
// A field is a width of one or two digits (that many characters) or "V" (up to the delimiter
// written directly after the "]"), followed by a merge code that names the card field. Letters
// are read as capitals, line feeds are skipped, blanks are skipped between definitions, and a
// carriage return ends a line's definitions. The field codes come from the merge-code scan of
// the same file: the k-th field takes the k-th recognised merge code. A format for the
// comma-separated values of a spreadsheet adds [CSV] (and [UTF-8] for its letters) after its
// definitions:
//
//   REC=1
//   1:V[Title],V[Lastname],V[Firstname],V[Comments],
//   [CSV][UTF-8][HEADER]
//
// ([HEADER]: the text's first line may be a header row, which is skipped, below.)
//
// The import dialogue reads the file; the card builder walks the layout.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qs::listops {

inline constexpr int kMaxRecordLines = 99;
inline constexpr int kMaxImportFields = 30;  // the merge-code table's room
inline constexpr std::uint8_t kDelimitedField = 0x80;

struct ImportField {
  // 1 to 99: a fixed field of that many characters; 0x80 plus the delimiter: a delimited field.
  std::uint8_t width = 0;
  std::uint8_t code = 0;  // the merge code byte naming the card field
  bool delimited() const { return (width & kDelimitedField) != 0; }
  std::uint8_t delimiter() const { return width & 0x7F; }
};

struct ImportLine {
  std::uint8_t first = 0;  // index of its first field
  std::uint8_t count = 0;  // fields defined for the line
};

struct ImportLayout {
  int rec = 0;  // lines per record, 1 to 99
  int line_count = 0;
  std::array<ImportLine, kMaxRecordLines> lines{};
  int field_count = 0;
  std::array<ImportField, kMaxImportFields> fields{};
  // The format's own codes besides its fields: [CSV] (the text is comma-separated values, each
  // field whole), [UTF-8] (the text is UTF-8) and [FF] (the text's records may end with the page
  // break an export format's FF code writes, right after a field's delimiter).
  bool csv = false;
  bool utf8 = false;
  bool page_breaks = false;
  // [HEADER]: the text may begin with a header row naming the columns, as the export through a
  // format with [HEADER] writes one. The first record is that row, and gives no card, when the
  // text under its ZIP code or Reference Nr field holds a letter (a card never has one there), or
  // for a format that reads neither, always.
  bool header = false;
};

// Parses the format control file `text` (as read: at most 16,000 bytes) into `layout`. `codes`
// are the code bytes of the file's recognised merge codes in text order, as the document scan
// found them. False for any syntax error, a missing or zero REC, a line number left out between
// 1 and REC, a fixed width of 0, or more fields than recognised codes.
bool parse_import_format(std::span<const std::uint8_t> text, std::span<const std::uint8_t> codes,
                         ImportLayout& layout);

// The whole reading of a format control file as the import dialogue does it: the merge-code
// scan, the syntax, and the format's own codes. Codes that follow the last definition, such as
// [CSV] and [UTF-8] on a line of their own, name no field.
bool read_import_format(std::span<const std::uint8_t> text, ImportLayout& layout);

}  // namespace qs::listops

// Merge codes: the keywords in square brackets that a form letter, a list format or the export
// format carries ([Nameline], [Citystzip], [DD-MMM-YY], [(AAA) EEE-NNNN], [ZZZZZ-ZZZZ], [FF],
// [LEFT MARGIN=nn], and the format settings [CSV], [UTF-8] and [HEADER]). The scanner reads a document
// once and builds its table of codes; the expansion then copies the document for each card with
// every code replaced by the card's data. Printing (form letters and lists) and export both use
// them; the import reads the field codes of its format file with the same scan.
//
// A code is "[" followed by at most 19 more characters and "]" on the same line (a carriage
// return, a line feed or the soft line end 0x8D 0x0A ends a line). Inside the brackets blanks
// are ignored and letters compare without regard to case; the recognisers are tried in a fixed
// order and the first that accepts the text wins. The table holds 30 codes: further brackets
// print as ordinary text, except [LEFT MARGIN=nn] and [PAGE=nn], which insert nothing and keep
// two entries of their own, so that the pair the typewriter writes at a document's end stays
// silent after a body of 29 or 30 codes. Underscore fields ([__________]) are recognised but print
// as they stand.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "cardstore/card_record.h"

namespace qs::listops {

inline constexpr std::size_t kDocumentMax = 16000;
inline constexpr std::size_t kExpandedMax = 16014;
inline constexpr int kMergeCodesMax = 30;
// The table's entries: the 30 codes and two more that only the margin and page settings take.
inline constexpr int kMergeTableEntries = kMergeCodesMax + 2;
inline constexpr int kUnderscoreFieldsMax = 64;

// Code bytes. The high nibble is the group; the low bits carry the form.
namespace merge {
inline constexpr std::uint8_t kPhoneParen = 0x10;  // (AAA) EEE-NNNN
inline constexpr std::uint8_t kPhoneOne = 0x11;    // 1-AAA-EEE-NNNN
inline constexpr std::uint8_t kPhoneLocal = 0x12;  // EEE-NNNN
inline constexpr std::uint8_t kPhoneArea = 0x13;   // area, separator, exchange, separator, number
inline constexpr std::uint8_t kZip = 0x20;
inline constexpr std::uint8_t kNameLine = 0x30;
inline constexpr std::uint8_t kTitle = 0x31;
inline constexpr std::uint8_t kFirst = 0x32;
inline constexpr std::uint8_t kMiddle = 0x33;
inline constexpr std::uint8_t kLast = 0x34;
inline constexpr std::uint8_t kDate = 0x40;  // + source (0 today, 2 update, 4 date 1, 6 date 2) + form
inline constexpr std::uint8_t kCompany = 0x50;
inline constexpr std::uint8_t kStreet = 0x51;
inline constexpr std::uint8_t kCityStZip = 0x60;
inline constexpr std::uint8_t kCity = 0x61;
inline constexpr std::uint8_t kState = 0x62;
inline constexpr std::uint8_t kComments = 0x70;
inline constexpr std::uint8_t kRefNr = 0x80;  // + bits of the R places
inline constexpr std::uint8_t kFormFeed = 0xA0;
inline constexpr std::uint8_t kNothing = 0xB0;
// A date as YYYY-MM-DD ([1[YYYY-MM-DD]]): + source as for kDate. The form of comma-separated
// values that spreadsheets and scripts read as a date.
inline constexpr std::uint8_t kIsoDate = 0xC0;
// The page break a FF code leaves in the expanded text.
inline constexpr std::uint8_t kPageBreak = 0x8C;
}  // namespace merge

struct MergeCode {
  std::uint16_t open = 0;   // position of "["
  std::uint16_t close = 0;  // position of "]"
  std::uint8_t code = 0;
};

// What the scan learnt about a document.
struct MergeTable {
  std::array<MergeCode, kMergeTableEntries> codes{};
  int count = 0;
  std::array<std::uint16_t, kUnderscoreFieldsMax> underscores{};
  int underscore_count = 0;
  // Set by [LEFT MARGIN=nn] and [PAGE=nn], the last one found winning.
  bool has_left_margin = false;
  std::uint8_t left_margin = 0;
  bool has_page_length = false;
  std::uint8_t page_length = 0;
  // [CSV]: the inserted texts are written as comma-separated values (export formats), or read
  // as such (import formats). [UTF-8]: the text the format writes, or the import reads, is UTF-8.
  bool csv = false;
  bool utf8 = false;
  // The document is itself UTF-8 text (an export format written on Linux that writes UTF-8): its
  // letters are copied as written, and only the cards' texts are the PC's.
  bool written_in_utf8 = false;
  // The document holds a FF code.
  bool has_page_break = false;
  // [HEADER] in a document with [CSV]: the text up to it and the line end after it is the header
  // row, which the export writes once before the first card; a card's text begins after it.
  bool has_header = false;
  std::uint16_t body_start = 0;
  // Where a card's text begins in the document.
  std::size_t card_text_start() const { return csv && has_header ? body_start : 0; }
};

// Recognises the text between the brackets (without them). Returns true with the code byte, or
// for an underscore field true with `underscore` set. LEFTMARGIN= and PAGE= give kNothing and
// their value through `setting` (1 margin, 2 page length); so do the format settings CSV,
// UTF-8 and HEADER, which must stand alone in their brackets (setting 3, 4 and 5).
struct Recognised {
  std::uint8_t code = 0;
  bool underscore = false;
  int setting = 0;
  std::uint8_t value = 0;
};
bool recognise_merge_code(std::span<const std::uint8_t> inside, Recognised& out);

// Scans the document text (which ends at 0x1A or its length).
void scan_document(std::span<const std::uint8_t> text, MergeTable& table);

// The expanded text of one card: at most kExpandedMax bytes, cut there. Each byte is either
// text, printed as it stands (the document's letters and everything a code inserts from the
// card, PC letters and all), or one of the document's controls: a line end (a carriage return,
// the typewriter's soft line end 0x8D 0x0A, or a lone line feed, each written as carriage return
// and line feed), a form feed, the line ends a code lays out (the comments' lines of 38) and the
// page break of a FF code (0x8C). Only controls move the paper, so "Lucìa Benoît" (ì 0x8D,
// î 0x8C) prints as a name, never as a line end and a page eject.
//
// An export format written in UTF-8 that writes UTF-8 keeps its own letters as their UTF-8 bytes,
// marked so, and the export turns only the cards' PC letters into UTF-8.
struct ExpandedText {
  static constexpr std::size_t kWords = (kExpandedMax + 63) / 64;
  std::array<std::uint8_t, kExpandedMax> bytes{};
  std::array<std::uint64_t, kWords> controls{};  // one bit per byte: set for a control
  std::array<std::uint64_t, kWords> utf8{};      // one bit per byte: set for the document's UTF-8
  std::size_t length = 0;
  std::span<const std::uint8_t> view() const { return {bytes.data(), length}; }
  bool control(std::size_t i) const { return (controls[i / 64] >> (i % 64)) & 1u; }
  bool written_in_utf8(std::size_t i) const { return (utf8[i / 64] >> (i % 64)) & 1u; }
};

// Copies the document for the card, each code of the table replaced by the card's data;
// `today` is the day number of today's date. The document's PC letters are kept as they are.
// With a [CSV] code in the document, every inserted text is a field of comma-separated values
// (in double quotes, its quotes doubled, when it holds a separator, a quote, a line end or blanks
// at its ends) and the comments come whole, without the lines of 38. An empty field stays empty
// there: a date of day number 0, a telephone of zeros and a ZIP code of zeros insert nothing, and
// a ZIP code whose extension is 0000 has its five digits only. The cells keep their texts in a
// spreadsheet (spreadsheet_cell.h): a card text that would run as a formula gets an apostrophe in
// front, a ZIP code and a Reference Nr are written as ="02982". With [HEADER], the card's text is
// the document after the header row.
void expand_for_card(std::span<const std::uint8_t> text, const MergeTable& table,
                     const cardstore::CardRecord& card, std::uint16_t today, ExpandedText& out);

// The header row of a [CSV] document with [HEADER] (nothing for any other document), expanded
// as the export writes it once before the first card.
void expand_header(std::span<const std::uint8_t> text, const MergeTable& table, ExpandedText& out);

}  // namespace qs::listops

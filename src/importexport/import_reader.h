// The record reader of the import: cuts the records of a text mailing list out of the pieces in
// which the file is read (up to 16,000 bytes each). A record is REC lines; a carriage return, a
// carriage return and line feed, or a lone line feed ends a line, and a form feed ends the record
// at once. Each line end is kept in the record as one carriage return. A record that runs over
// the end of a piece goes on in the next one, so nothing is read twice.
//
// Every other byte, the PC's letters included, is taken as it stands. Two of those letters are
// also marks the suite writes: 0x8D (ì) is the typewriter's soft line end, which always stands
// before a line feed, so 0x8D ends a line only there; and 0x8C (î) is the page break an export
// format's FF code writes. The import format that reads such a text holds a FF code too, and
// knows where its export format wrote the page break: after the record's last field. So 0x8C
// ends the record only once every field of the format that stores something has been cut from
// it (as the card is built from the record: a delimited field up to its delimiter or a line end,
// a fixed one by its width); anywhere before, and always in a text read by a format without a FF code, it is the
// letter î. "îlot", "Benoît" and a first name "î" stay whole. A text read as UTF-8 (the
// import format's [UTF-8]) has its letters turned into the PC's: a letter the PC character set
// lacks becomes the nearest one it has (cp437::near_letters), or "?" where there is none, and a byte that is no part of a well-formed UTF-8 character is taken as it
// stands. Comma-separated values keep a quoted field whole, line ends inside it included.
//
// At the end of the file, a last record that lacks only its line end is complete; a record cut
// short in any other way is reported with the number of its first line, and the end mark 0x1A
// (and anything made of it alone) is no record at all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "importexport/import_format.h"

namespace qs::listops {

inline constexpr std::size_t kRecordRoom = 383;  // further characters of a record are dropped

struct RecordReading {
  bool utf8 = false;  // the text is UTF-8
  // The format holds a FF code: 0x8C ends the record once its first field_count fields, in
  // order, have all been cut (each one's width as ImportField keeps it: 1 to 99, or 0x80 plus
  // the delimiter).
  bool page_breaks = false;
  int field_count = 0;
  std::array<std::uint8_t, kMaxImportFields> field_widths{};
  // Comma-separated values with this separator (0: none): a field that begins with a double
  // quote runs to its closing quote ("" inside it being one quote), and a line end inside it is
  // one blank, so such a field never cuts its record short.
  std::uint8_t csv_separator = 0;
};

class RecordReader {
 public:
  explicit RecordReader(int rec, RecordReading how = {}) : rec_(rec < 1 ? 1 : rec), how_(how) {}

  // Takes bytes of `piece` from `pos` on. True when a record is complete (pos is then just past
  // it and record() holds it); false when the piece is used up with the record unfinished.
  bool next(std::span<const std::uint8_t> piece, std::size_t& pos);

  // The file has ended. True when the record in progress lacked only its line end: it is then
  // complete and record() holds it. Otherwise cut_short_line() tells whether a record was left
  // unfinished (the text file's line it began on), or 0 when nothing was.
  [[nodiscard]] bool finish();
  long cut_short_line() const { return cut_short_line_; }
  // The text file's line the record just completed began on.
  long record_line() const { return record_line_; }
  // A text read as UTF-8: the bytes that were no part of a well-formed UTF-8 character (taken
  // as they stand, as the PC's letters), and the text file's line of the first of them.
  long not_utf8_bytes() const { return not_utf8_bytes_; }
  long first_not_utf8_line() const { return first_not_utf8_line_; }

  // The record just completed: its lines, each ended by a carriage return.
  std::span<const std::uint8_t> record() const { return {buffer_.data(), length_}; }

 private:
  // Takes one byte as read, or one character of a UTF-8 text; true when a record is complete.
  bool take(std::uint8_t c);
  bool take_utf8(std::uint8_t c);
  bool take_char(std::uint8_t c);
  // A character that is text wherever it stands (and needs no decision of the reader).
  bool plain(std::uint8_t c) const;
  // A byte of comma-separated values that the quotes decide on; true when it was taken.
  bool take_quoted(std::uint8_t c);
  // A line end; with record_end (a form feed) it completes the record whatever the line count.
  bool end_line(bool record_end);
  void store(std::uint8_t c) {
    if (length_ < kRecordRoom) buffer_[length_++] = c;
  }
  void begin_record_if_done();
  // Takes n bytes that form no UTF-8 character as they stand, and counts them.
  void take_not_utf8(const std::uint8_t* bytes, int n);
  // Follows the cutting of the format's fields over one more character of the record (in
  // quotes: one that is text whatever it is).
  void track_fields(std::uint8_t c, bool quoted);
  bool fields_taken() const { return field_at_ >= how_.field_count; }

  int rec_;
  RecordReading how_;
  std::array<std::uint8_t, kRecordRoom> buffer_{};
  std::size_t length_ = 0;
  int lines_ = 0;
  bool in_progress_ = false;
  bool complete_ = false;       // the record in the buffer was handed out; the next byte starts anew
  bool after_cr_ = false;       // a line feed next is the second half of a CR LF pair
  bool soft_cr_held_ = false;   // a 0x8D waits: a line end before a line feed, else the letter ì
  // The field of the format the record has reached, the characters of a fixed one so far, and
  // whether a delimited one has begun (the blanks and line ends in front of it are skipped).
  int field_at_ = 0;
  int field_chars_ = 0;
  bool field_begun_ = false;
  bool line_has_text_ = false;  // the current line holds more than blanks and end marks
  bool has_text_ = false;       // so does the record in progress
  long line_ = 1;               // the text file's line being read
  long record_line_ = 1;        // the line the record in progress began on
  long cut_short_line_ = 0;
  long not_utf8_bytes_ = 0;
  long first_not_utf8_line_ = 0;
  // A UTF-8 character being gathered: its bytes so far and how many it has in all.
  std::array<std::uint8_t, 4> utf8_{};
  int utf8_have_ = 0;
  int utf8_need_ = 0;
  // Comma-separated values: where a field begins, inside a quoted field, and a quote inside it
  // that the next byte shows to be the closing one or the first of a doubled one.
  bool field_start_ = true;
  bool in_quotes_ = false;
  bool quote_pending_ = false;
};

}  // namespace qs::listops

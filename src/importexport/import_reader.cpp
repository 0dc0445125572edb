#include "importexport/import_reader.h"

#include <algorithm>

#include "vocabulary/cp437.h"
#include "printing/document_format.h"

namespace qs::listops {

namespace {
constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kLF = 0x0A;
constexpr std::uint8_t kFF = 0x0C;
constexpr std::uint8_t kPageBreak = 0x8C;  // an export format's FF code
constexpr char32_t kByteOrderMark = 0xFEFF;

bool is_continuation(std::uint8_t c) { return (c & 0xC0) == 0x80; }

// The number of bytes of a UTF-8 character that starts with c, or 0 for no such start.
int utf8_length(std::uint8_t c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// The code point of a whole UTF-8 character, or 0 when the bytes do not form a well-formed one
// (an overlong form, a surrogate, past U+10FFFF).
char32_t utf8_code_point(const std::array<std::uint8_t, 4>& b, int n) {
  char32_t cp = b[0] & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (int i = 1; i < n; ++i) cp = (cp << 6) | (b[static_cast<std::size_t>(i)] & 0x3F);
  if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
  if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
  return cp;
}

}  // namespace

void RecordReader::begin_record_if_done() {
  if (complete_) {
    complete_ = false;
    length_ = 0;
    lines_ = 0;
  }
  if (!in_progress_) {
    in_progress_ = true;
    record_line_ = line_;
    has_text_ = false;
    field_at_ = field_chars_ = 0;
    field_begun_ = false;
  }
}

void RecordReader::track_fields(std::uint8_t c, bool quoted) {
  if (!how_.page_breaks || fields_taken()) return;
  const std::uint8_t width = how_.field_widths[static_cast<std::size_t>(field_at_)];
  if ((width & kDelimitedField) == 0) {
    if (++field_chars_ >= width) {
      ++field_at_;
      field_chars_ = 0;
    }
    return;
  }
  if (!quoted) {
    // Comma-separated values take their blanks as text; other delimited fields skip them first.
    if (!field_begun_ && how_.csv_separator == 0 && (c == ' ' || c == kCR)) return;
    if (c == (width & 0x7F) || c == kCR) {
      ++field_at_;
      field_begun_ = false;
      return;
    }
  }
  field_begun_ = true;
}

bool RecordReader::take_char(std::uint8_t c) {
  begin_record_if_done();
  store(c);
  track_fields(c, in_quotes_);
  field_start_ = false;
  if (c != ' ' && c != kEndMark) {
    line_has_text_ = true;
    has_text_ = true;
  }
  return false;
}

bool RecordReader::end_line(bool record_end) {
  begin_record_if_done();
  store(kCR);
  track_fields(kCR, false);
  field_start_ = true;
  line_has_text_ = false;
  if (!record_end) {
    ++line_;
    if (++lines_ < rec_) return false;
  }
  in_progress_ = false;
  complete_ = true;
  return true;
}

void RecordReader::take_not_utf8(const std::uint8_t* bytes, int n) {
  if (n <= 0) return;
  if (not_utf8_bytes_ == 0) first_not_utf8_line_ = line_;
  not_utf8_bytes_ += n;
  for (int i = 0; i < n; ++i) take_char(bytes[i]);
}

bool RecordReader::take_utf8(std::uint8_t c) {
  // A letter after a quote inside a quoted field: that quote was the closing one.
  if (quote_pending_ && c >= 0x80) {
    quote_pending_ = false;
    in_quotes_ = false;
  }
  if (utf8_need_ > 0) {
    if (is_continuation(c)) {
      utf8_[static_cast<std::size_t>(utf8_have_++)] = c;
      if (utf8_have_ < utf8_need_) return false;
      const char32_t cp = utf8_code_point(utf8_, utf8_need_);
      const int n = utf8_need_;
      utf8_need_ = utf8_have_ = 0;
      if (cp == 0) {
        take_not_utf8(utf8_.data(), n);
        return false;
      }
      if (cp == kByteOrderMark) return false;  // says only that the text is UTF-8
      // A letter the PC set lacks becomes the nearest one it has (ł l, ’ '), or "?" where
      // there is none, as does one of its pictures of the control bytes.
      const auto b = cp437::from_unicode(cp);
      if (b && *b >= 0x20) return take_char(*b);
      if (b) return take_char(static_cast<std::uint8_t>('?'));
      const auto near = cp437::near_letters(cp);
      if (!near) return take_char(static_cast<std::uint8_t>('?'));
      bool ended = false;
      for (char letter : *near) ended = take_char(static_cast<std::uint8_t>(letter)) || ended;
      return ended;
    }
    // Not a continuation: the bytes gathered are no character and are taken as they stand.
    take_not_utf8(utf8_.data(), utf8_have_);
    utf8_need_ = utf8_have_ = 0;
  }
  if (const int n = utf8_length(c)) {
    utf8_[0] = c;
    utf8_have_ = 1;
    utf8_need_ = n;
    return false;
  }
  if (c >= 0x80 && c != kSoftLineEnd) {
    // A byte that begins no UTF-8 character (as a text in another character set has them): it
    // goes on as the byte it is, and is counted.
    if (not_utf8_bytes_ == 0) first_not_utf8_line_ = line_;
    ++not_utf8_bytes_;
  }
  return take(c);
}

bool RecordReader::take_quoted(std::uint8_t c) {
  if (quote_pending_) {
    quote_pending_ = false;
    if (c == '"') {
      take_char(c);  // the second of a doubled quote
      return true;
    }
    in_quotes_ = false;  // that was the closing quote
    return false;
  }
  if (in_quotes_) {
    if (c == kLF && after_cr_) {
      after_cr_ = false;
      return true;
    }
    after_cr_ = c == kCR;
    if (c == '"') {
      take_char(c);
      quote_pending_ = true;
    } else if (c == kCR || c == kLF || c == kFF) {
      take_char(' ');  // a line end inside a quoted field
    } else {
      take_char(c);
    }
    return true;
  }
  if (c == '"' && field_start_ && !soft_cr_held_) {
    in_quotes_ = true;
    take_char(c);
    return true;
  }
  return false;
}

bool RecordReader::take(std::uint8_t c) {
  if (how_.csv_separator != 0 && take_quoted(c)) return false;
  if (soft_cr_held_) {
    soft_cr_held_ = false;
    if (c == kLF) {
      after_cr_ = false;
      return end_line(false);
    }
    take_char(kSoftLineEnd);  // the letter ì
  }
  if (c == kLF && after_cr_) {
    after_cr_ = false;
    return false;
  }
  after_cr_ = c == kCR;
  if (c == kSoftLineEnd) {
    soft_cr_held_ = true;
    return false;
  }
  if (c == kCR || c == kLF) return end_line(false);
  // The page break where the format's export wrote it; before that, the letter î.
  if (c == kFF || (c == kPageBreak && how_.page_breaks && in_progress_ && fields_taken())) return end_line(true);
  take_char(c);
  if (how_.csv_separator != 0 && c == how_.csv_separator) field_start_ = true;
  return false;
}

bool RecordReader::plain(std::uint8_t c) const {
  return c >= 0x20 && c < 0x7F && c != '"' && c != how_.csv_separator;
}

bool RecordReader::next(std::span<const std::uint8_t> piece, std::size_t& pos) {
  while (pos < piece.size()) {
    // Inside a record, a run of plain characters goes to the buffer in one piece: none of them
    // ends a line, starts a quote or a UTF-8 letter, or follows a mark still to be decided.
    if (in_progress_ && !soft_cr_held_ && utf8_have_ == 0 && !in_quotes_ && !quote_pending_ && plain(piece[pos])) {
      std::size_t end = pos;
      bool text = false;
      for (; end < piece.size() && plain(piece[end]); ++end) text = text || piece[end] != ' ';
      const std::size_t n = std::min(end - pos, kRecordRoom - length_);
      std::copy_n(piece.begin() + static_cast<std::ptrdiff_t>(pos), n, buffer_.begin() + static_cast<std::ptrdiff_t>(length_));
      length_ += n;
      if (text) line_has_text_ = has_text_ = true;
      if (how_.page_breaks) {
        for (std::size_t i = pos; i < end && !fields_taken(); ++i) track_fields(piece[i], false);
      }
      field_start_ = after_cr_ = false;
      pos = end;
      continue;
    }
    const std::uint8_t c = piece[pos++];
    if (how_.utf8 ? take_utf8(c) : take(c)) return true;
  }
  return false;
}

bool RecordReader::finish() {
  cut_short_line_ = 0;
  take_not_utf8(utf8_.data(), utf8_have_);
  utf8_need_ = utf8_have_ = 0;
  if (soft_cr_held_) {
    soft_cr_held_ = false;
    take_char(kSoftLineEnd);
  }
  if (!in_progress_) return false;
  in_progress_ = false;
  // Empty lines, blanks and the end mark 0x1A after the last record are no record.
  if (!has_text_) return false;
  if (lines_ == rec_ - 1 && line_has_text_) {
    // Only the last line end is missing; an end mark written right after the text goes.
    while (length_ > 0 && buffer_[length_ - 1] == kEndMark) --length_;
    store(kCR);
    complete_ = true;
    return true;
  }
  cut_short_line_ = record_line_;
  return false;
}

}  // namespace qs::listops

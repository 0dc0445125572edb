#include "importexport/import_format.h"

#include "printing/merge_codes.h"
#include "printing/document_format.h"

namespace qs::listops {
namespace {

constexpr int kEnd = -1;
constexpr std::uint8_t kCR = 0x0D;
constexpr std::uint8_t kLF = 0x0A;

// Walks the format file byte by byte with the high bit cleared. A line feed after a carriage
// return is skipped; a line feed on its own (a file written on Linux) counts as a carriage
// return, so that such a file reads exactly like its CR LF form.
class FormatCursor {
 public:
  explicit FormatCursor(std::span<const std::uint8_t> text) : text_(text) {}

  // The next character as written (letters as typed), or kEnd.
  int peek_raw() {
    skip_line_feeds();
    if (pos_ >= text_.size()) return kEnd;
    const std::uint8_t c = text_[pos_] & 0x7F;
    return c == kLF ? kCR : c;
  }
  // The next character with a to z as capitals.
  int peek() {
    const int c = peek_raw();
    return c >= 'a' && c <= 'z' ? c - 32 : c;
  }
  void advance() {
    skip_line_feeds();
    if (pos_ < text_.size()) ++pos_;
  }
  int take() {
    const int c = peek();
    advance();
    return c;
  }
  void skip_blanks() {
    while (peek() == ' ') advance();
  }
  void skip_blanks_and_line_ends() {
    while (peek() == ' ' || peek() == kCR) advance();
  }

 private:
  void skip_line_feeds() {
    while (pos_ < text_.size() && (text_[pos_] & 0x7F) == kLF && pos_ > 0 && (text_[pos_ - 1] & 0x7F) == kCR) ++pos_;
  }

  std::span<const std::uint8_t> text_;
  std::size_t pos_ = 0;
};

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// One or two digits; false when none stands there.
bool read_number(FormatCursor& in, int& value) {
  if (!is_digit(in.peek())) return false;
  value = in.take() - '0';
  if (is_digit(in.peek())) value = value * 10 + (in.take() - '0');
  return true;
}

// "[", the code text, "]". The text itself is not examined here: the merge-code scan names it.
bool read_bracket(FormatCursor& in) {
  if (in.take() != '[') return false;
  for (;;) {
    const int c = in.take();
    if (c == kEnd || c == kEndMark) return false;
    if (c == ']') return true;
  }
}

}  // namespace

bool parse_import_format(std::span<const std::uint8_t> text, std::span<const std::uint8_t> codes,
                         ImportLayout& layout) {
  layout = ImportLayout{};
  FormatCursor in(text);

  // Header: REC, anything up to "=", the number of lines of a record.
  in.skip_blanks_and_line_ends();
  if (in.take() != 'R' || in.take() != 'E' || in.take() != 'C') return false;
  for (;;) {
    const int c = in.take();
    if (c == kEnd) return false;
    if (c == '=') break;
  }
  in.skip_blanks_and_line_ends();
  if (!read_number(in, layout.rec) || layout.rec == 0) return false;

  int last_line = 0;
  bool fields_after_number = true;
  for (;;) {
    // Where a line number may stand.
    in.skip_blanks_and_line_ends();
    int c = in.peek();
    if (c == kEnd || c == kEndMark || c == '[') break;
    int number = 0;
    if (!read_number(in, number) || in.take() != ':') return false;
    // Line numbers run 1, 2, 3 ... without a gap; a repeated number adds fields to its line.
    if (number == last_line + 1) {
      ImportLine& line = layout.lines[static_cast<std::size_t>(layout.line_count++)];
      line.first = static_cast<std::uint8_t>(layout.field_count);
      line.count = 0;
      last_line = number;
    } else if (number != last_line || number == 0) {
      return false;
    }
    fields_after_number = false;

    // Field definitions up to the carriage return that ends the line.
    for (;;) {
      in.skip_blanks();
      c = in.peek();
      if (c == kCR) {
        in.advance();
        break;
      }
      if (c == kEnd || c == kEndMark) break;
      ImportField field;
      if (c == 'V') {
        in.advance();
        if (in.peek() != '[' || !read_bracket(in)) return false;
        const int delimiter = in.peek_raw();
        if (delimiter == kEnd) return false;
        in.advance();
        field.width = static_cast<std::uint8_t>(kDelimitedField | delimiter);
      } else {
        int width = 0;
        if (!read_number(in, width) || width == 0) return false;
        if (in.peek() != '[' || !read_bracket(in)) return false;
        field.width = static_cast<std::uint8_t>(width);
      }
      if (layout.field_count >= kMaxImportFields || layout.field_count >= static_cast<int>(codes.size())) {
        return false;
      }
      field.code = codes[static_cast<std::size_t>(layout.field_count)];
      layout.fields[static_cast<std::size_t>(layout.field_count++)] = field;
      ++layout.lines[static_cast<std::size_t>(layout.line_count - 1)].count;
      fields_after_number = true;
    }
    if (c == kEnd || c == kEndMark) break;
  }
  return fields_after_number && last_line == layout.rec;
}

bool read_import_format(std::span<const std::uint8_t> text, ImportLayout& layout) {
  MergeTable table;
  scan_document(text, table);
  std::array<std::uint8_t, kMergeTableEntries> codes{};
  for (int i = 0; i < table.count; ++i) codes[static_cast<std::size_t>(i)] = table.codes[static_cast<std::size_t>(i)].code;
  if (!parse_import_format(text, std::span<const std::uint8_t>(codes.data(), static_cast<std::size_t>(table.count)),
                           layout)) {
    return false;
  }
  layout.csv = table.csv;
  layout.utf8 = table.utf8;
  layout.page_breaks = table.has_page_break;
  layout.header = table.has_header;
  return true;
}

}  // namespace qs::listops

// CSV as RFC 4180 has it: records end in CR LF, fields are separated by commas, and a field that
// holds a comma, a double quote, CR or LF is written in double quotes with its quotes doubled.
// The reader takes the same, and also records ended by a lone LF or a lone CR (spreadsheets of
// classic Mac OS), a UTF-8 byte order mark at the start and a last record without a line end.
// Line breaks inside a quoted field are handed on as they stand. The reader also takes another
// separator: the semicolon of spreadsheets set to a European locale, the tab of "Unicode Text".
// Used by dump and import.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs::cfdtool {

std::string csv_field(std::string_view text);
// One record with its CR LF.
std::string csv_record(const std::vector<std::string>& fields);

struct CsvRecord {
  std::vector<std::string> fields;
  std::size_t line = 0;  // the line the record begins on, from 1
};

// The separator of a CSV text as its header row shows it: of comma, semicolon and tab the one
// that stands most often outside quotes in the first line (a UTF-8 byte order mark skipped);
// a comma where none does.
char detect_separator(std::string_view text);

class CsvReader {
 public:
  explicit CsvReader(std::string_view text, char separator = ',');
  // The next record, or nothing at the end. A quoted field still open at the end of the text
  // sets error() and ends the reading.
  std::optional<CsvRecord> next();
  const std::string& error() const { return error_; }

 private:
  std::string_view text_;
  char sep_ = ',';
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::string error_;
};

}  // namespace qs::cfdtool

#include "cfdtool/csv.h"

namespace qs::cfdtool {

// Quoted as the export through a [CSV] format quotes, so that both write the same bytes: a field
// with a separator (comma, semicolon, tab), a quote or a line end, or with blanks at its ends.
std::string csv_field(std::string_view text) {
  const bool edge_blank = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  if (!edge_blank && text.find_first_of(",;\t\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string csv_record(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) out += ',';
    out += csv_field(fields[i]);
  }
  out += "\r\n";
  return out;
}

CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
}

std::optional<CsvRecord> CsvReader::next() {
  if (at_ >= text_.size() || !error_.empty()) return std::nullopt;
  CsvRecord rec;
  rec.line = line_;
  std::string field;
  bool quoted = false;      // inside quotes
  bool was_quoted = false;  // this field began with a quote
  for (;;) {
    if (at_ >= text_.size()) {
      if (quoted) {
        error_ = "line " + std::to_string(rec.line) + ": a quoted field is not closed before the end of the input";
        return std::nullopt;
      }
      rec.fields.push_back(std::move(field));
      return rec;
    }
    // A run of bytes that mean nothing to the reader goes into the field at once.
    {
      std::size_t j = at_;
      if (quoted) {
        while (j < text_.size() && text_[j] != '"' && text_[j] != '\r' && text_[j] != '\n') ++j;
      } else {
        while (j < text_.size() && text_[j] != '"' && text_[j] != ',' && text_[j] != '\r' && text_[j] != '\n') ++j;
      }
      if (j > at_) {
        field.append(text_.substr(at_, j - at_));
        at_ = j;
        continue;
      }
    }
    char c = text_[at_++];
    // A line ends in CR LF, LF or a lone CR (classic Mac OS).
    if (c == '\r' || c == '\n') {
      bool crlf = c == '\r' && at_ < text_.size() && text_[at_] == '\n';
      if (crlf) ++at_;
      ++line_;
      if (quoted) {  // a line break inside the field, handed on as it stands
        field += crlf ? std::string_view("\r\n") : std::string_view(&c, 1);
        continue;
      }
      rec.fields.push_back(std::move(field));
      return rec;
    }
    if (quoted) {
      if (c == '"') {
        if (at_ < text_.size() && text_[at_] == '"') {
          field += '"';
          ++at_;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
      continue;
    }
    if (c == '"' && field.empty() && !was_quoted) {
      quoted = was_quoted = true;
    } else if (c == ',') {
      rec.fields.push_back(std::move(field));
      field.clear();
      was_quoted = false;
    } else {
      field += c;  // also text after a closing quote, taken as it stands
    }
  }
}

}  // namespace qs::cfdtool

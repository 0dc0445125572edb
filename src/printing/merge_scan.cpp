#include "printing/merge_codes.h"

#include <algorithm>
#include <string_view>

#include "printing/document_format.h"
#include "vocabulary/ascii.h"

// The scan: the merge codes of a document found and recognised, the merge table built.
namespace qs::listops {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

// Whether a line of the document ends at t[i].
bool line_end_at(std::span<const std::uint8_t> t, std::size_t i) {
  return t[i] == kCr || t[i] == kLf || (t[i] == kSoftLineEnd && i + 1 < t.size() && t[i + 1] == kLf);
}

// The keyword comparison: blanks in the text are skipped, letters upper-cased. `rest` is where
// the text goes on after the keyword.
bool keyword(std::span<const std::uint8_t> t, std::string_view kw, std::size_t* rest = nullptr) {
  std::size_t i = 0;
  for (char k : kw) {
    while (i < t.size() && t[i] == ' ') ++i;
    if (i >= t.size() || ascii_upper(t[i]) != static_cast<std::uint8_t>(k)) return false;
    ++i;
  }
  if (rest) *rest = i;
  return true;
}

// The keyword and nothing but blanks after it: the format settings, which a document's own text
// in brackets should not turn into by chance.
bool alone(std::span<const std::uint8_t> t, std::string_view kw) {
  std::size_t rest = 0;
  if (!keyword(t, kw, &rest)) return false;
  while (rest < t.size() && t[rest] == ' ') ++rest;
  return rest == t.size();
}

// The date form at t[at]: DD gives 0, MO gives 1, YY (YYYY-MM-DD) 2, anything else -1.
int date_form(std::span<const std::uint8_t> t, std::size_t at) {
  if (at + 1 >= t.size()) return -1;
  const std::uint8_t a = ascii_upper(t[at]), b = ascii_upper(t[at + 1]);
  if (a == 'D' && b == 'D') return 0;
  if (a == 'M' && b == 'O') return 1;
  if (a == 'Y' && b == 'Y') return 2;
  return -1;
}

std::uint8_t date_code_byte(int source, int form) {
  return static_cast<std::uint8_t>(form == 2 ? merge::kIsoDate + source : merge::kDate + source + form);
}

bool date_code(std::span<const std::uint8_t> t, std::uint8_t& code) {
  int form = date_form(t, 0);
  if (form >= 0) {
    code = date_code_byte(0, form);
    return true;
  }
  if (t.size() < 2 || t[1] != '[') return false;
  int source;
  switch (ascii_upper(t[0])) {
    case 'C': source = 0; break;
    case 'F': source = 2; break;
    case '1': source = 4; break;
    case '2': source = 6; break;
    default: return false;
  }
  form = date_form(t, 2);
  if (form < 0) return false;
  code = date_code_byte(source, form);
  return true;
}

bool phone_code(std::span<const std::uint8_t> t, std::uint8_t& code) {
  if (t.size() < 2) return false;
  const std::uint8_t a = ascii_upper(t[0]), b = ascii_upper(t[1]);
  if (a == '(' && b == 'A') code = merge::kPhoneParen;
  else if (a == '1' && b == '-') code = merge::kPhoneOne;
  else if (a == 'N' && b == 'N') code = merge::kPhoneLocal;
  else if (a == 'A' && b == 'A') code = merge::kPhoneArea;
  else return false;
  return true;
}

bool is_r(std::uint8_t b) { return ascii_upper(b) == 'R'; }
bool is_r_or_dot(std::uint8_t b) { return is_r(b) || b == '.'; }

bool ref_code(std::span<const std::uint8_t> t, std::uint8_t& code) {
  if (t.size() == 1) {
    if (!is_r(t[0])) return false;
    code = merge::kRefNr | 0x0F;
    return true;
  }
  if (t.size() != 4) return false;
  std::uint8_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (!is_r_or_dot(t[i])) return false;
    if (is_r(t[i])) bits |= static_cast<std::uint8_t>(8 >> i);
  }
  if ((bits & 0x07) == 0) return false;
  code = static_cast<std::uint8_t>(merge::kRefNr | bits);
  return true;
}

// LEFTMARGIN= and PAGE=: digits and blanks up to the "]", the value kept in one byte.
bool setting_value(std::span<const std::uint8_t> t, std::size_t from, std::uint8_t& value) {
  unsigned v = 0;
  for (std::size_t i = from; i < t.size(); ++i) {
    const std::uint8_t c = t[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    v = (v * 10 + (c - '0')) & 0xFF;
  }
  value = static_cast<std::uint8_t>(v);
  return true;
}

}  // namespace

bool recognise_merge_code(std::span<const std::uint8_t> t, Recognised& out) {
  out = Recognised{};
  struct Word {
    std::string_view kw;
    std::uint8_t code;
  };
  // Recognisers 1 to 11, in the order they are tried.
  static constexpr Word kWords[] = {
      {"NAME", merge::kNameLine}, {"TI", merge::kTitle},       {"FIRST", merge::kFirst},
      {"MI", merge::kMiddle},     {"LAST", merge::kLast},      {"COMP", merge::kCompany},
      {"ADDRES", merge::kStreet}, {"CITYST", merge::kCityStZip}, {"CITY", merge::kCity},
      {"ST", merge::kState},      {"COMMEN", merge::kComments},
  };
  for (const Word& w : kWords) {
    if (keyword(t, w.kw)) {
      out.code = w.code;
      return true;
    }
  }
  if (date_code(t, out.code)) return true;
  if (phone_code(t, out.code)) return true;
  if (keyword(t, "Z")) {
    out.code = merge::kZip;
    return true;
  }
  if ((!t.empty() && t[0] == '_') || (t.size() > 1 && t[1] == '_')) {
    out.underscore = true;
    return true;
  }
  if (ref_code(t, out.code)) return true;
  if (keyword(t, "FF")) {
    out.code = merge::kFormFeed;
    return true;
  }
  if (keyword(t, "NUL")) {
    out.code = merge::kNothing;
    return true;
  }
  std::size_t rest = 0;
  if (keyword(t, "LEFTMARGIN=", &rest)) {
    if (!setting_value(t, rest, out.value)) return false;
    out.code = merge::kNothing;
    out.setting = 1;
    return true;
  }
  if (keyword(t, "PAGE=", &rest)) {
    if (!setting_value(t, rest, out.value)) return false;
    out.code = merge::kNothing;
    out.setting = 2;
    return true;
  }
  if (alone(t, "CSV")) {
    out.code = merge::kNothing;
    out.setting = 3;
    return true;
  }
  if (alone(t, "UTF-8")) {
    out.code = merge::kNothing;
    out.setting = 4;
    return true;
  }
  if (alone(t, "HEADER")) {
    out.code = merge::kNothing;
    out.setting = 5;
    return true;
  }
  return false;
}

void scan_document(std::span<const std::uint8_t> text, MergeTable& table) {
  table = MergeTable{};
  const std::span<const std::uint8_t> t = text.first(std::min(text.size(), kDocumentMax));
  const std::size_t n = t.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t b = t[i];
    if (b == kEndMark) break;
    if (b != '[') {
      ++i;
      continue;
    }
    std::size_t close = 0;
    for (std::size_t j = i + 1; j < n && j <= i + static_cast<std::size_t>(kMergeCodeReach); ++j) {
      if (line_end_at(t, j)) break;
      if (t[j] == ']') {
        close = j;
        break;
      }
    }
    Recognised r;
    if (close == 0 || !recognise_merge_code(t.subspan(i + 1, close - i - 1), r)) {
      ++i;
      continue;
    }
    // Past the 30th code only the margin and page settings are still taken (they insert
    // nothing, and the typewriter writes them after the body); any other code is plain text.
    const bool margin_or_page = r.setting == 1 || r.setting == 2;
    if (!r.underscore && table.count >= (margin_or_page ? kMergeTableEntries : kMergeCodesMax)) {
      ++i;
      continue;
    }
    if (r.underscore) {
      if (table.underscore_count < kUnderscoreFieldsMax)
        table.underscores[static_cast<std::size_t>(table.underscore_count++)] = static_cast<std::uint16_t>(i);
    } else {
      table.codes[static_cast<std::size_t>(table.count++)] =
          MergeCode{static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(close), r.code};
      if (r.code == merge::kFormFeed) table.has_page_break = true;
      switch (r.setting) {
        case 1:
          table.has_left_margin = true;
          table.left_margin = r.value;
          break;
        case 2:
          table.has_page_length = true;
          table.page_length = r.value;
          break;
        case 3: table.csv = true; break;
        case 4: table.utf8 = true; break;
        case 5: {
          // The header row ends with the line end after the code.
          std::size_t after = close + 1;
          if (after < n && t[after] == kSoftLineEnd && after + 1 < n && t[after + 1] == kLf) after += 2;
          else if (after < n && t[after] == kCr) after += (after + 1 < n && t[after + 1] == kLf) ? 2 : 1;
          else if (after < n && t[after] == kLf) after += 1;
          table.has_header = true;
          table.body_start = static_cast<std::uint16_t>(after);
          break;
        }
        default: break;
      }
    }
    i = close + 1;
  }
}

}  // namespace qs::listops

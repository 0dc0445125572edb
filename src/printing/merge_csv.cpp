#include "printing/merge_csv.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "printing/spreadsheet_cell.h"

namespace qs::listops {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;

// What makes a text need quotes as a field of comma-separated values: a separator (comma,
// semicolon or tab, whichever the format uses), a quote, a line end, or blanks at its ends that a
// reader would trim.
bool needs_quotes(std::span<const std::uint8_t> v) {
  if (v.empty()) return false;
  if (v.front() == ' ' || v.back() == ' ') return true;
  return std::any_of(v.begin(), v.end(), [](std::uint8_t b) {
    return b == ',' || b == ';' || b == '\t' || b == '"' || b == kCr || b == kLf;
  });
}

// The text a code inserted from `from` on, in double quotes with its quotes doubled: moved up in
// place from its end, what the room cannot hold being cut.
void quote_from(ExpandedText& e, std::size_t from) {
  const std::size_t end = e.length;
  const auto quotes = static_cast<std::size_t>(std::count(e.bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                                          e.bytes.begin() + static_cast<std::ptrdiff_t>(end), '"'));
  std::size_t to = end + quotes + 2;  // one past the closing quote
  e.length = std::min(to, kExpandedMax);
  auto put = [&](std::uint8_t b) {
    if (--to < kExpandedMax) e.bytes[to] = b;
  };
  put('"');
  for (std::size_t i = end; i > from; --i) {
    const std::uint8_t b = e.bytes[i - 1];
    put(b);
    if (b == '"') put('"');
  }
  put('"');
  // The inserted text is all text: none of its bytes is a control now (cleared a word at a time).
  for (std::size_t i = from, last = e.length; i < last;) {
    const std::size_t bit = i % 64, run = std::min<std::size_t>(64 - bit, last - i);
    const std::uint64_t mask = run == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << run) - 1) << bit;
    e.controls[i / 64] &= ~mask;
    i += run;
  }
}

// Puts `front` before the text a code inserted from `from` on, and `back` after it.
void surround_from(ExpandedText& e, std::size_t from, std::string_view front, std::string_view back) {
  const std::size_t end = e.length;
  const std::size_t grown = std::min(end + front.size() + back.size(), kExpandedMax);
  for (std::size_t i = end; i > from; --i) {
    const std::size_t to = i - 1 + front.size();
    if (to < kExpandedMax) e.bytes[to] = e.bytes[i - 1];
  }
  for (std::size_t k = 0; k < front.size() && from + k < kExpandedMax; ++k) e.bytes[from + k] = static_cast<std::uint8_t>(front[k]);
  for (std::size_t k = 0; k < back.size() && end + front.size() + k < kExpandedMax; ++k)
    e.bytes[end + front.size() + k] = static_cast<std::uint8_t>(back[k]);
  e.length = grown;
}

}  // namespace

void make_csv_cell(ExpandedText& e, std::size_t from, std::uint8_t code) {
  const std::span<const std::uint8_t> inserted(e.bytes.data() + from, e.length - from);
  const int group = code >> 4;
  if ((group == 0x2 || group == 0x8) && !inserted.empty()) {
    surround_from(e, from, "=\"", "\"");
  } else if ((group == 0x3 || group == 0x5 || group == 0x6 || group == 0x7) && needs_formula_guard(inserted)) {
    surround_from(e, from, "'", "");
  }
  if (needs_quotes(std::span<const std::uint8_t>(e.bytes.data() + from, e.length - from))) quote_from(e, from);
}

}  // namespace qs::listops

// How a cell of the suite's comma-separated values reaches a spreadsheet as the card holds it, and
// comes back from it unchanged. The export through a [CSV] format and cfdtool's dump write, and
// both imports read, the same cells:
//
// - A card text that begins with "=", "+", "-", "@", a tab or a carriage return would be run as a
//   formula by a spreadsheet (CSV injection, as OWASP describes it). It is written with an
//   apostrophe in front, which spreadsheets show as text; so is a text that begins with
//   apostrophes followed by one of those characters, so that every text comes back exactly: the
//   import takes one apostrophe off such a cell.
// - A number whose leading zeros matter (a ZIP code, a Reference Nr) is written as ="02982",
//   the text formula that LibreOffice and Excel show as 02982 instead of the number 2982. The
//   import takes ="..." back as the text inside; a spreadsheet that saves the list again writes
//   the plain 02982, which both imports take as well.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qs::listops {

// Whether the text needs the apostrophe in front.
bool needs_formula_guard(std::span<const std::uint8_t> text);
inline bool needs_formula_guard(std::string_view text) {
  return needs_formula_guard(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The cell text of an import as the card had it: one apostrophe off a guarded text, ="..." with
// no quote inside taken as its inside, anything else as it stands. A part of `cell`.
std::span<const std::uint8_t> cell_as_written(std::span<const std::uint8_t> cell);
inline std::string_view cell_as_written(std::string_view cell) {
  auto s = cell_as_written(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(cell.data()), cell.size()));
  return {reinterpret_cast<const char*>(s.data()), s.size()};
}

}  // namespace qs::listops

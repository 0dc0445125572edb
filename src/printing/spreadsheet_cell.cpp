/*
 * Tells which texts need a guarding apostrophe and takes it, or the ="..." wrapping, off imported
 * cells without copying them.
 */
#include "printing/spreadsheet_cell.h"

#include <algorithm>

namespace qs::listops {
namespace {

bool formula_start(std::uint8_t b) { return b == '=' || b == '+' || b == '-' || b == '@' || b == '\t' || b == '\r'; }

}  // namespace

bool needs_formula_guard(std::span<const std::uint8_t> t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == '\'') ++i;
  return i < t.size() && formula_start(t[i]);
}

std::span<const std::uint8_t> cell_as_written(std::span<const std::uint8_t> c) {
  // The rest after the apostrophe must itself need the guard: '=A1 gives =A1, ''=A1 gives '=A1,
  // but 'tis stays whole.
  if (!c.empty() && c[0] == '\'' && needs_formula_guard(c.subspan(1))) return c.subspan(1);
  if (c.size() >= 3 && c[0] == '=' && c[1] == '"' && c.back() == '"') {
    const auto inside = c.subspan(2, c.size() - 3);
    if (std::find(inside.begin(), inside.end(), '"') == inside.end()) return inside;
  }
  return c;
}

}  // namespace qs::listops

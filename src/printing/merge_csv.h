// A merge code's text as a cell of comma-separated values, for a format with [CSV]: a ZIP code
// or Reference Nr as ="...", a card text that a spreadsheet would run as a formula behind an
// apostrophe, then in double quotes with its quotes doubled where a separator, a quote, a line
// end or blanks at its ends call for them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printing/merge_codes.h"

namespace qs::listops {

// Makes a cell of what the code `code` inserted into `e` from `from` on, in place; what the room
// cannot hold is cut.
void make_csv_cell(ExpandedText& e, std::size_t from, std::uint8_t code);

}  // namespace qs::listops

// The date field of the card form: the date shown in its short form ("05 JAN 1988") and typed
// as text of up to 17 characters, read by the date parser. An empty field is day number 0; a
// text that does not parse sounds the two-tone alert and stays open for correction; ESC leaves
// the date as it was. Afterwards the date is shown again in the short form in attribute 6.
#pragma once

#include <cstdint>

#include "ui/dialogue.h"

namespace qs::cardeditor {

inline constexpr int kDateFieldLength = 17;

// Returns how the input ended, as the field editor does.
ui::InputEnd edit_date_field(ui::Dialogue& d, std::uint16_t& date, int row, int col);

}  // namespace qs::cardeditor

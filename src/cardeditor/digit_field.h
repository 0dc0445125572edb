// The digit fields of the card form: the ZIP code in its ten-character form "12345-6789" and
// the telephone in its fourteen-character form "(123) 456-7890", edited digit by digit. The
// cursor steps over the digit places only; a typed digit replaces the one under the cursor and
// moves on, so the punctuation always stays as it is. A place whose stored nibble is not a digit
// (a damaged card) shows as "?" and is a digit place like the others, so the user can type over
// it. ENTER accepts; ESC, and PgUp, PgDn and End once confirmed, end it as they end the field
// editor, and the ending is returned.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ui/dialogue.h"

namespace qs::cardeditor {

// Edits `shown` (its digit places are the places that hold a digit or "?" when editing starts)
// at (row, col) in `attr`. Del as the first key sets every digit to 0; later it sets the digit
// under the cursor to 0.
ui::InputEnd edit_digit_field(ui::Dialogue& d, std::string& shown, int row, int col, std::uint8_t attr);

// Puts the digits of an edited field back into its packed bytes, high nibble first from nibble
// `first`: a place still showing "?" keeps the nibble it had, so a card whose damaged digits
// were only partly typed over loses none of what the user typed.
void store_typed_digits(std::string_view shown, std::span<std::uint8_t, 5> packed, int first);

}  // namespace qs::cardeditor

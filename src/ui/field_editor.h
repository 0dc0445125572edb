// The field editor every typed entry of the suite goes through (card fields, file and directory
// names, numbers, printer options, search strings), and the number editor built on it.
//
// The caller writes the current value at (row, col) and calls edit_field; the editor edits the
// text in place on the screen, wrapping within the screen area of its start column (0-10, 12-74
// or 76-79), and returns how the input ended: Entered (ENTER, or a comma in a kind-1 field),
// Escaped, FileFinished (End, confirmed), CardFinished / CardFinishedBack (PgDn / PgUp,
// confirmed) or ChangeDirectory (F7 in a file-name field). Trailing blanks are removed from the
// result.
#pragma once

#include <cstdint>
#include <string>

#include "ui/dialogue.h"

namespace qs::ui {

namespace field {
// Field kinds (bits 0 to 4 of the options).
inline constexpr std::uint8_t kAnyText = 0;    // any printable character
inline constexpr std::uint8_t kCommaEnds = 1;  // any printable character; a comma ends the input
inline constexpr std::uint8_t kDigits = 2;     // digits, a "+" or "-" only as the first key
inline constexpr std::uint8_t kKindMask = 0x1F;
// Option bits.
inline constexpr std::uint8_t kFileName = 0x20;   // F7 changes directory, F9 lists it
inline constexpr std::uint8_t kNoEndKeys = 0x40;  // End, PgUp, PgDn refused instead of confirmed
inline constexpr std::uint8_t kKeepValue = 0x80;  // the first key does not erase the old value
}  // namespace field

// Edits `text` (at most max_len characters, 1 to 255) shown at (row, col). The row and column
// variables are left at the field's start.
InputEnd edit_field(Dialogue& d, std::string& text, int& row, int& col, int max_len, std::uint8_t attr,
                    std::uint8_t options);

// A field that keeps to one row of `width` cells from (row, col) and scrolls its text through
// them, for texts longer than the screen has room for (a directory's path); max_len may go past
// 255. The cells after the text are blanks in attribute 0x06. Keys, options and endings as in
// edit_field.
InputEnd edit_scrolling_field(Dialogue& d, std::string& text, int row, int col, int width, int max_len,
                              std::uint8_t attr, std::uint8_t options);

// Edits a signed 16-bit number of `width` digits shown at (row, col) (the caller has written it
// with number_field and put the cursor there). Asks again until the number lies within
// [min, max]; ESC leaves `value` unchanged and returns Escaped. The other endings (an end key
// confirmed, as ENTER) take the number when it is in range. Of the options only kNoEndKeys and
// kKeepValue are used.
InputEnd edit_number(Dialogue& d, int min, int max, int width, int row, int col, std::uint8_t attr,
                     std::uint8_t options, std::int16_t& value);

}  // namespace qs::ui

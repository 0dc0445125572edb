// The change-directory prompt (ALT+F7 on the main panel, F7 in file-name fields) and the
// file-name field that offers it; the directory rules and the listing are ui/directory.h.
#pragma once

#include <cstdint>
#include <string>

#include "ui/dialogue.h"

namespace qs::ui {

// "Directory: " and the current directory on the prompt line, edited as a file-name field that
// scrolls a path of any length the system takes through its cells (columns 23 to 74). ENTER or
// F7 changes to the typed name; a refused name shows "ERR" and asks again; ESC leaves without a
// change. When it ends, the prompt line is blank and the rest of the screen as it found it: a
// directory listing asked for with F9 inside it is taken away again.
void change_directory_prompt(Dialogue& d);

// A file-name field (kFileName is added to the options) that handles F7 itself: the
// change-directory prompt runs, then the value is shown again and the editing goes on. Every
// other end is the caller's, as with edit_field (it never returns ChangeDirectory).
InputEnd edit_file_name(Dialogue& d, std::string& text, int row, int col, int max_len, std::uint8_t attr,
                        std::uint8_t options);

}  // namespace qs::ui

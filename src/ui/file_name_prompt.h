// The file-name prompt of the list operations and the card editor's review: the name edited at
// the cursor as a file-name field (F9 lists the directory, F7 changes it) with the caller's help
// message, until a name the caller's rule accepts is typed or ESC is pressed.
#pragma once

#include <functional>
#include <string>

#include "ui/dialogue.h"

namespace qs::ui {

inline constexpr int kFileNameWidth = 32;

// The rule: true when the name typed may be used, which it may complete (a card file's ".CFD").
using FileNameRule = std::function<bool(std::string&)>;

// Edits `name` at the cursor in a field of kFileNameWidth characters (up to column 74 at the
// most), help message `help` shown. A name the rule refuses shows "FILE NAME INVALID" and `name`
// is offered again. True with the accepted name in `name`, shown in the normal attribute and the
// directory listing, help lines, bottom line and legend column cleared; false after ESC (`name`
// unchanged, only a listing of F9 taken away).
bool file_name_prompt(Dialogue& d, std::string& name, int help, const FileNameRule& rule);

}  // namespace qs::ui

// The current directory: the current-directory text (the real absolute path, never cut), the
// change-directory rules and the directory listing with the free space (F9 in file-name fields).
// The change-directory prompt, which edits its name with the field editor, is
// ui/directory_prompt.h.
//
// Directory names: an absolute path ("/..." or "\..." with backslashes read as "/"), or a drive
// "A:" (the suite's system directory) or "C:" (the data directory the program started in), alone
// or followed by an absolute path. Relative names are refused. Paths and file names are UTF-8 on
// the disk and shown in the suite's character set (code page 437), "?" standing in for what it
// lacks.
#pragma once

#include <string>
#include <string_view>

#include "platform/disk.h"
#include "ui/dialogue.h"

namespace qs::ui {

std::string current_directory_text(Disk& disk);

// Applies the rules above; false when the name is refused or the directory cannot be entered.
bool change_directory(Disk& disk, std::string_view name);

// The data lock's file (see cardstore/data_lock.h), which the listing leaves out.
inline constexpr std::string_view kDataLockName = "QUILLSET.LCK";

// The current directory and its free space on the bottom line, and the names of the first 56
// files in four columns of rows 9 to 22 (the suite's lock file left out). The caller clears
// rows 9 to 22, columns 12 to 74 before and after.
void directory_listing(Dialogue& d);
inline constexpr int kListingTop = 9;
inline constexpr int kListingRows = 14;

// A name from the disk (UTF-8) as the screen shows it: code page 437 where it has the
// character, "?" for the others and for control characters, as ls shows them.
std::string screen_text(std::string_view name);

// The free space as the listing writes it: its decimal digits without separators, nothing for 0.
std::string free_space_digits(std::uint64_t bytes);

}  // namespace qs::ui

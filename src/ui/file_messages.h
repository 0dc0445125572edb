// The messages about files that every card program shows in the help lines: a full disk, an
// invalid or missing file name, missing system files. The card file layer shows "disk full"
// when a write comes up short.
#pragma once

#include "ui/screen_unit.h"

namespace qs::ui {

// "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE" on the cleared help lines.
void disk_full(ScreenUnit& s);

}  // namespace qs::ui

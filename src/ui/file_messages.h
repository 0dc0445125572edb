// The messages about files that the suite's programs show in the help lines: a full disk, an
// invalid or missing file name, missing system files. The card file layer shows "disk full"
// when a write comes up short.
#pragma once

#include <string>

#include "ui/dialogue.h"
#include "ui/screen_unit.h"

namespace qs::ui {

// "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE" on the cleared help lines.
void disk_full(ScreenUnit& s);
inline void disk_full(Dialogue& d) { disk_full(d.screen()); }

// "FILE NAME INVALID", blinking, for about four seconds or until a key; true when it was ESC.
bool file_name_invalid(Dialogue& d);

// "The specified file cannot be found..." until a key (about a minute at most). True when it
// was ESC, which means abort; any other key, or the time running out, means ask for the name
// again.
bool file_not_found(Dialogue& d);

// Asks for the system diskette. Unless the user pressed ESC, "A:" is put in front of file_name
// so that the next open looks in the system directory. True when it was ESC (abort); false
// means try to open the file again.
bool system_files_missing(Dialogue& d, std::string& file_name);

}  // namespace qs::ui

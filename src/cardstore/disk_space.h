// The disk-space check that saving, sorting, and extract and combine run before they write a new
// version of a card file: when the current drive's free space is below the file's size, a fixed
// disk gives up with its not-enough-space text, and a diskette drive asks for an overflow
// diskette in the other drive, which then takes TEMPFILE.CFD. The data directory counts as fixed
// disk C:, the system directory as drive A:.
#pragma once

#include <cstdint>

#include "cardstore/file_slot.h"

namespace qs::cardstore {

// The drive letter of the current directory.
char current_drive_letter(Disk& disk);

// True when the operation may go on. False (with the escape flag set) when the user must give up
// or chose ESC. With an overflow diskette, slot 2's name gets that drive in front.
bool disk_space_check(FileSlotTable& slots, std::uint32_t file_size);

}  // namespace qs::cardstore

// The disk-space check that saving, sorting, and extract and combine run before they write a new
// version of a card file: when the current drive's free space is below the file's size, the
// operation gives up with the fixed disk's not-enough-space text. On Linux every drive is a
// directory of a fixed file system, drive A: (the system directory) too, so no overflow diskette
// is asked for.
#pragma once

#include <cstdint>

#include "cardstore/file_slot.h"

namespace qs::cardstore {

// True when the operation may go on. False (with the escape flag set) when there is no room.
bool disk_space_check(FileSlotTable& slots, std::uint32_t file_size);

}  // namespace qs::cardstore

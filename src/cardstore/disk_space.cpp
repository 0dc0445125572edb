#include "cardstore/disk_space.h"

namespace qs::cardstore {

bool disk_space_check(FileSlotTable& slots, std::uint32_t file_size) {
  std::uint32_t free = 0;
  // Without a figure to go by the save goes ahead: its writes find a full disk themselves.
  if (!slots.free_space(free) || free >= file_size) return true;
  // Every drive is a directory of a fixed file system here, drive A: (the system directory) as
  // much as the data directory: there is no second diskette to take TEMPFILE.CFD, and any other
  // directory of the same file system has no more room. The fixed disk's text says what to do.
  slots.notices().not_enough_space();
  return false;
}

}  // namespace qs::cardstore

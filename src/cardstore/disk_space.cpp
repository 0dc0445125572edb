#include "cardstore/disk_space.h"

#include "cardstore/store_messages.h"
#include "platform/key.h"

namespace qs::cardstore {

char current_drive_letter(Disk& disk) {
  return disk.current_directory() == disk.system_directory() ? 'A' : 'C';
}

bool disk_space_check(FileSlotTable& slots, std::uint32_t file_size) {
  std::uint32_t free = 0;
  // Without a figure to go by the save goes ahead: its writes find a full disk themselves.
  if (!slots.free_space(free) || free >= file_size) return true;
  ui::ScreenUnit& s = slots.screen();
  s.two_tone_alert();
  char drive = current_drive_letter(slots.machine().disk());
  if (drive >= 'C') {
    show_not_enough_space(s);
    s.escape_flag = 1;
    return false;
  }
  char other = drive == 'B' ? 'A' : 'B';
  s.escape_flag = 0;
  show_overflow_diskette(s, other);
  if (s.escape_flag) return false;
  slots.drive_prefix(slot::kTemp, other);
  return true;
}

}  // namespace qs::cardstore

#include "ui/file_messages.h"

namespace qs::ui {

void disk_full(ScreenUnit& s) {
  s.clear_window(1, 11, 2, 79);
  s.write_at(1, 12, "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE", 0x60);
}

}  // namespace qs::ui

#include "cardstore/data_lock.h"

#include "platform/key.h"

namespace qs::cardstore {
namespace {

// How long one try waits for the other program before the keyboard is looked at again.
constexpr unsigned kTryMilliseconds = 250;

void show_files_in_use(ui::ScreenUnit& s) {
  s.clear_window(1, 11, 2, 75);
  s.write_at(1, 12, "THE FILES ARE IN USE BY ANOTHER QUILLSET PROGRAM.", 0x60);
  s.write_at(2, 12, "WAITING UNTIL THEY ARE FREE - PRESS ESC TO LEAVE.", 0x06);
}

}  // namespace

DataLock::DataLock(ui::ScreenUnit& s) : disk_(s.machine().disk()) {
  // Opened, not created, when it is there: creating would empty a file another program holds.
  DosStatus st = disk_.open(kDataLockFile, OpenMode::ReadWrite, handle_);
  if (!st) st = disk_.create(kDataLockFile, handle_);
  if (!st) {
    held_ = true;
    return;
  }
  open_ = true;
  bool got = false;
  if (!disk_.lock(handle_, 0, got)) {
    held_ = true;  // the file system has no locks: nothing to wait for
    return;
  }
  if (got) {
    held_ = true;
    return;
  }
  waited_ = true;
  show_files_in_use(s);
  s.machine().present();
  for (;;) {
    if (!disk_.lock(handle_, kTryMilliseconds, got)) got = true;
    if (got) break;
    s.poll_key();
    if (s.key_type == KeyType::Ordinary && s.key_code == keycode::kEsc) break;
    s.machine().present();
  }
  s.clear_window(1, 11, 2, 75);
  held_ = got;
}

DataLock::~DataLock() {
  if (open_) disk_.close(handle_);
}

}  // namespace qs::cardstore

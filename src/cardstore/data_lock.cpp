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

DataLock::DataLock(ui::Dialogue& d) : DataLock(d.screen()) {
  if (!held_) return;
  d_ = &d;
  d.directory_changed = [this] { return follow_directory(); };
}

DataLock::DataLock(ui::ScreenUnit& s) : s_(s), disk_(s.machine().disk()) {
  lock_ = take();
  held_ = lock_.held;
  held_path_ = lock_path();
}

std::string DataLock::lock_path() {
  FileInfo info;
  if (!disk_.file_info(kDataLockFile, info)) return disk_.resolve(kDataLockFile);
  return info.real_path;
}

DataLock::~DataLock() {
  if (d_) d_->directory_changed = nullptr;
  if (lock_.open) (void)disk_.close(lock_.handle);  // closing lets the lock go, whatever it says
}

DataLock::Taken DataLock::take() {
  Taken t;
  waited_ = false;
  // Opened, not created, when it is there: creating would empty a file another program holds.
  // Never through a link: one planted at the name would have the lock file made where it leads.
  DosStatus st = disk_.open_no_follow(kDataLockFile, OpenMode::ReadWrite, t.handle);
  // A colleague's lock file this user may only read locks all the same: flock needs no writing.
  if (st.code == doserr::kAccessDenied) st = disk_.open_no_follow(kDataLockFile, OpenMode::Read, t.handle);
  if (!st) st = disk_.create(kDataLockFile, t.handle);
  if (!st) {
    t.held = true;
    return t;
  }
  t.open = true;
  bool got = false;
  if (!disk_.lock(t.handle, 0, got) || got) {
    t.held = true;  // taken, or the file system has no locks: nothing to wait for
    return t;
  }
  waited_ = true;
  show_files_in_use(s_);
  s_.machine().present();
  for (;;) {
    if (!disk_.lock(t.handle, kTryMilliseconds, got)) got = true;
    if (got) break;
    s_.poll_key();
    if (s_.key_type == KeyType::Ordinary && s_.key_code == keycode::kEsc) break;
    s_.machine().present();
  }
  s_.clear_window(1, 11, 2, 75);
  t.held = got;
  if (!got) {
    (void)disk_.close(t.handle);  // given up: the handle only held the wait
    t.open = false;
  }
  return t;
}

bool DataLock::follow_directory() {
  std::string path = lock_path();
  if (path == held_path_) return true;
  Taken next = take();
  if (waited_ && d_) {
    // The wait's message stood in the help lines.
    d_->clear_help_lines();
    d_->show_help(d_->help_number);
  }
  if (!next.held) return false;
  if (lock_.open) (void)disk_.close(lock_.handle);  // the new one is held: the old one goes
  lock_ = next;
  held_path_ = path;
  return true;
}

}  // namespace qs::cardstore

#include "cardstore/data_lock.h"

namespace qs::cardstore {
namespace {

// How long one try waits for the other program before the keyboard is looked at again.
constexpr unsigned kTryMilliseconds = 250;

}  // namespace

DataLock::DataLock(Disk& disk, ui::StoreNotices& n) : disk_(disk), n_(n) {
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
  n_.files_in_use();
  for (;;) {
    if (!disk_.lock(t.handle, kTryMilliseconds, got)) got = true;
    if (got) break;
    if (n_.wants_to_leave()) break;
  }
  n_.files_free();
  t.held = got;
  if (!got) {
    (void)disk_.close(t.handle);  // given up: the handle only held the wait
    t.open = false;
  }
  return t;
}

bool DataLock::follow_directory(bool& waited) {
  waited = false;
  std::string path = lock_path();
  if (path == held_path_) return true;
  Taken next = take();
  waited = waited_;
  if (!next.held) return false;
  if (lock_.open) (void)disk_.close(lock_.handle);  // the new one is held: the old one goes
  lock_ = next;
  held_path_ = path;
  return true;
}

}  // namespace qs::cardstore

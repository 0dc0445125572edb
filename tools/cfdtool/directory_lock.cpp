#include "cfdtool/directory_lock.h"

#include "cardstore/data_lock.h"
#include "platform/posix_disk.h"

namespace qs::cfdtool {

DirectoryLock::~DirectoryLock() = default;  // closing the lock file's handle lets the lock go

bool DirectoryLock::take(const std::string& dir, unsigned wait_seconds, const std::string& shown, std::ostream& err) {
  disk_ = std::make_unique<PosixDisk>(dir, dir);
  FileHandle h = -1;
  // Never through a link at the name, as the suite's programs open it.
  DosStatus st = disk_->open_no_follow(cardstore::kDataLockFile, OpenMode::ReadWrite, h);
  // A colleague's lock file this user may only read locks all the same: flock needs no writing.
  if (st.code == doserr::kAccessDenied) st = disk_->open_no_follow(cardstore::kDataLockFile, OpenMode::Read, h);
  if (!st) st = disk_->create(cardstore::kDataLockFile, h);
  if (!st) return true;  // no lock file to be had here: nothing to wait for, as for the suite
  bool held = false;
  if (!disk_->lock(h, 0, held) || held) return true;
  err << "cfdtool: " << shown << ": the files there are in use by another program; waiting up to " << wait_seconds
      << (wait_seconds == 1 ? " second" : " seconds") << "\n";
  err.flush();
  if (!disk_->lock(h, wait_seconds * 1000, held) || held) return true;
  err << "cfdtool: " << shown << ": still in use by another program; nothing written (--wait SECONDS waits longer)\n";
  return false;
}

}  // namespace qs::cfdtool

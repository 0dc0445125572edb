// The data lock of a directory, as cfdtool takes it before it writes a card file there: the
// suite's programs hold QUILLSET.LCK (cardstore/data_lock.h) while they work on a data directory,
// and a cfdtool command that writes there waits for it a short while, saying so on standard
// error, and then fails rather than write under a program that holds the files. Reading needs no
// lock. Where no lock file can be had (a read-only directory, a file system without locks) the
// command goes on, as the suite's programs do.
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace qs {
class PosixDisk;
}

namespace qs::cfdtool {

// How long a command waits for a directory that is in use (--wait SECONDS); 5 seconds unless
// said.
inline constexpr unsigned kDefaultLockWaitSeconds = 5;

class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Takes the lock of `dir` (an absolute path), waiting up to `wait_seconds`; false, with the
  // problem told on `err` under `shown`, when it stays in use.
  bool take(const std::string& dir, unsigned wait_seconds, const std::string& shown, std::ostream& err);

 private:
  std::unique_ptr<PosixDisk> disk_;  // the lock file's handle is open on it; it goes with it
};

}  // namespace qs::cfdtool

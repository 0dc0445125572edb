// The data lock: one card program at a time works on the files of a data directory. The card
// editor and the list operations take it at their start, as their first act, and hold it until
// they end; it is an advisory lock (flock) on QUILLSET.LCK in the directory the program started
// in, so a second suite started on the same directory, or a second card program, says plainly
// that the files are in use and waits until they are free, or leaves when the user presses ESC.
// The lock goes with the program: closing its handle, the program ending or being killed all let
// it go, and it is not handed to the programs it starts.
//
// At a program's start:
//   cardstore::DataLock lock(s);
//   if (!lock.held()) return 0;  // the user left: back to the main panel
#pragma once

#include <string_view>

#include "platform/disk.h"
#include "ui/screen_unit.h"

namespace qs::cardstore {

// In the start directory ("C:"), whatever the current directory is when the lock is taken.
inline constexpr std::string_view kDataLockFile = "C:QUILLSET.LCK";

class DataLock {
 public:
  // Takes the lock, waiting while another program holds it with the message in the help lines;
  // ESC during the wait gives up. A data directory where the lock file cannot be made at all
  // (read-only, say) is worked on without the lock: nobody else can write there either.
  explicit DataLock(ui::ScreenUnit& s);
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

  // Whether this program may work on the files.
  bool held() const { return held_; }
  // Whether it had to wait for another program first.
  bool waited() const { return waited_; }

 private:
  Disk& disk_;
  FileHandle handle_ = -1;
  bool open_ = false;
  bool held_ = false;
  bool waited_ = false;
};

}  // namespace qs::cardstore

// The data lock: one card program at a time works on the files of a data directory. The card
// editor and the list operations take it at their start, as their first act, and hold it until
// they end; it is an advisory lock (flock) on QUILLSET.LCK in the current directory, so a second
// suite started on the same directory, or a second card program, says plainly that the files are
// in use and waits until they are free, or leaves when the user presses ESC. The lock follows
// the directory: a change of directory (ALT+F7, F7 in a file-name field) takes the new
// directory's lock, with the same wait and message, before it lets the old one go; ESC during
// that wait takes the change back. The lock goes with the program: closing its handle, the
// program ending or being killed all let it go, and it is not handed to the programs it starts.
//
// At a program's start (the dialogue's follow_directory hook, dialogue.h, ties the lock to the
// dialogue's changes of directory):
//   cardstore::DataLock lock(m.disk(), d.screen());
//   if (!lock.held()) return 0;  // the user left: back to the main panel
//   ui::DirectoryFollower follow(d, [&lock](bool& waited) { return lock.follow_directory(waited); });
#pragma once

#include <string>
#include <string_view>

#include "platform/disk.h"
#include "ui/store_notices.h"

namespace qs::cardstore {

inline constexpr std::string_view kDataLockFile = "QUILLSET.LCK";

class DataLock {
 public:
  // Takes the lock of the current directory, waiting while another program holds it with the
  // message in the help lines; ESC during the wait gives up. A data directory where the lock
  // file cannot be made at all (read-only, say) is worked on without the lock: nobody else can
  // write there either. The wait is said through the notices.
  DataLock(Disk& disk, ui::StoreNotices& n);
  ~DataLock();
  DataLock(const DataLock&) = delete;
  DataLock& operator=(const DataLock&) = delete;

  // Whether this program may work on the files.
  bool held() const { return held_; }
  // Whether it had to wait for another program the last time it took a lock.
  bool waited() const { return waited_; }

  // Takes the current directory's lock in place of the one held (after a change of directory):
  // false when the user pressed ESC while waiting for it, the old lock being kept. `waited`
  // tells whether the wait's message stood in the help lines.
  bool follow_directory(bool& waited);

 private:
  struct Taken {
    FileHandle handle = -1;
    bool open = false;
    bool held = false;
  };
  Taken take();

  // The lock file of the current directory with every link resolved: two names of one
  // directory are one lock.
  std::string lock_path();

  Disk& disk_;
  ui::StoreNotices& n_;
  Taken lock_;
  std::string held_path_;
  bool held_ = false;
  bool waited_ = false;
};

}  // namespace qs::cardstore

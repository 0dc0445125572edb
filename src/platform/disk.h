// The DOS file services over POSIX files: create, open, read, write, seek, close, rename,
// delete, find first/next, free space and the current directory. Names are DOS-style and are
// resolved against the disk's own current directory; a name that does not exist exactly falls
// back to a case-insensitive match in its directory (lists copied from old diskettes are in
// capitals). "A:" names the suite's system directory, where the shipped format files live.
//
// Device-level failures (write protected, not ready, I/O error) are handed to the critical-error
// handler the program installs, which may ask for a retry; when it gives up, the operation
// returns doserr::kFailOnCritical. A write the disk cannot hold (ENOSPC, EFBIG) returns success
// with fewer bytes written, as DOS does. Tests inject faults through DiskFaults.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_status.h"

namespace qs {

using FileHandle = int;

enum class OpenMode { Read, Write, ReadWrite };
enum class SeekFrom { Start, Current, End };
enum class DiskOp { Create, Open, Read, Write, Seek, Close, Flush, Remove, Rename, List, Truncate };

// Hooks for tests: fail an operation with an errno, cut writes short, fake the free space, and
// count what was read. The inject function sees every operation before it runs and returns the
// errno to fail it with, or 0 to let it run.
struct DiskFaults {
  std::function<int(DiskOp op, const std::string& name)> inject;
  std::optional<std::int64_t> write_budget;  // bytes still writable before writes come up short
  std::optional<std::uint64_t> free_space;
  std::map<std::string, int> reads;          // read calls per file name as opened
  int writes = 0;                            // write calls so far
};

// What the critical-error handler decides: try the operation again, or give up.
enum class CriticalAnswer { Retry, Fail };
// Called with the DOS critical-error code (0 write protected, 2 not ready, 12 general failure, ...).
using CriticalErrorHandler = std::function<CriticalAnswer(std::uint8_t code)>;

class Disk {
 public:
  // current_dir: the data directory (absolute); system_dir: drive A:.
  Disk(std::string current_dir, std::string system_dir);
  ~Disk();
  Disk(const Disk&) = delete;
  Disk& operator=(const Disk&) = delete;

  void set_critical_error_handler(CriticalErrorHandler h) { critical_ = std::move(h); }
  DiskFaults& faults() { return faults_; }

  DosStatus create(std::string_view name, FileHandle& h);
  DosStatus open(std::string_view name, OpenMode mode, FileHandle& h);
  DosStatus read(FileHandle h, void* buf, std::size_t n, std::size_t& got);
  DosStatus write(FileHandle h, const void* buf, std::size_t n, std::size_t& written);
  DosStatus seek(FileHandle h, std::int64_t offset, SeekFrom from, std::uint64_t& pos);
  DosStatus truncate(FileHandle h, std::uint64_t length);
  DosStatus flush(FileHandle h);  // data reaches the disk (fsync)
  // An advisory lock (flock) on an open file, so that one program at a time works on a data
  // directory: tries for up to `wait_ms` milliseconds of real time; `held` tells whether the
  // handle now holds it. Closing the handle, or the program ending, lets it go.
  DosStatus lock(FileHandle h, unsigned wait_ms, bool& held);
  DosStatus close(FileHandle h);
  DosStatus remove(std::string_view name);
  // DOS rename: refuses when the new name exists.
  DosStatus rename(std::string_view from, std::string_view to);
  // Atomic replacement: `from` takes the place of `to` in one step, whether or not `to` exists;
  // the directory is flushed so the new name survives a crash.
  DosStatus replace(std::string_view from, std::string_view to);
  bool exists(std::string_view name);
  std::optional<std::uint64_t> file_size(std::string_view name);

  // Find first/next over "*.*": the regular files of the current directory, in name order.
  DosStatus list_files(std::vector<std::string>& names);
  DosStatus free_space(std::uint64_t& bytes);

  // The current directory as the user sees it: the real absolute path.
  const std::string& current_directory() const { return cwd_; }
  // Absolute paths only ("/..." or "\..." with backslashes read as "/"), or "A:" (the system
  // directory) and "C:" (the data directory the program started in), optionally followed by an
  // absolute path. Relative names are refused with kPathNotFound.
  DosStatus change_directory(std::string_view path);
  const std::string& system_directory() const { return sysdir_; }
  const std::string& start_directory() const { return startdir_; }

  // The host path a DOS name stands for (after the drive and case rules).
  std::string resolve(std::string_view name) const;
  // The name of an open handle, as it was opened.
  std::string handle_name(FileHandle h) const;

 private:
  struct OpenFile {
    int fd = -1;
    std::string name;
  };
  // Runs op until it succeeds or fails for good; device-level errnos go to the handler.
  DosStatus run(DiskOp op, const std::string& name, const std::function<int()>& op_fn);
  OpenFile* lookup(FileHandle h);

  std::string cwd_;
  std::string startdir_;
  std::string sysdir_;
  CriticalErrorHandler critical_;
  DiskFaults faults_;
  std::map<FileHandle, OpenFile> files_;
  FileHandle next_handle_ = 5;  // 0 to 4 are DOS's standard handles
};

// The DOS code a POSIX errno stands for; device-level errnos give the critical-error code
// through `critical` (0 write protected, 2 not ready, 12 general failure) and return true.
bool is_critical_errno(int e, std::uint8_t& critical);
std::uint16_t dos_code_for_errno(int e);

}  // namespace qs

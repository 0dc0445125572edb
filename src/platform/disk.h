// The disk as the programs see it: the DOS file services (create, open, read, write, seek,
// close, rename, delete, find first/next, free space, the current directory) over DOS-style
// names, resolved against the disk's own current directory. A name that does not exist exactly
// falls back to a case-insensitive match in its directory (lists copied from old diskettes are in
// capitals). "A:" names the suite's system directory, where the shipped format files live.
//
// This is an interface: the machine hands the programs one. PosixDisk (posix_disk.h) is the real
// one over POSIX files; FaultInjectingDisk (fault_disk.h) wraps any disk for the tests and fails
// chosen operations, cuts writes short, fakes the free space and records what was done.
//
// Device-level failures (write protected, not ready, I/O error) are handed to the critical-error
// handler the program installs, which may ask for a retry; when it gives up, the operation
// returns doserr::kFailOnCritical. A write the disk cannot hold (ENOSPC, EFBIG) returns success
// with fewer bytes written, as DOS does.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/dos_status.h"

namespace qs {

using FileHandle = int;

enum class OpenMode { Read, Write, ReadWrite };
enum class SeekFrom { Start, Current, End };
// The operations a fault can be injected into and that a recording lists.
enum class DiskOp {
  Create, Open, Read, Write, Seek, Close, Flush, Remove, Rename, List, Truncate,
  SetMode, SyncDirectory
};

// What the critical-error handler decides: try the operation again, or give up.
enum class CriticalAnswer { Retry, Fail };
// Called with the DOS critical-error code (0 write protected, 2 not ready, 12 general failure, ...).
using CriticalErrorHandler = std::function<CriticalAnswer(std::uint8_t code)>;

// What the disk knows of a name without opening it. A symbolic link is described by what it
// points to; `link` tells that it is one and `real_path` where it leads. For a name that is not
// there, `mode` is the bits a new file gets (0666 less the umask).
struct FileInfo {
  bool exists = false;
  bool regular = false;
  bool directory = false;
  bool link = false;
  bool writable = false;       // this program may write it (permission bits, read-only disk)
  bool own = false;            // a regular file, not a link, with no other name, owned by the
                               // user running the program
  bool link_trusted = false;   // a link (every link on the way, when they lead on) that belongs
                               // to the user running the program, to its directory's owner or
                               // to the superuser: one a writer may follow (the rule of
                               // protected_symlinks)
  std::uint32_t mode = 0;      // the permission bits (0777 and the set-id and sticky bits)
  std::uint32_t owner = 0;     // the owning user and group
  std::uint32_t group = 0;
  std::uint64_t size = 0;
  std::string real_path;       // the host path with every link resolved (the name's own path
                               // when it does not exist)
};

class Disk {
 public:
  virtual ~Disk() = default;

  virtual void set_critical_error_handler(CriticalErrorHandler h) = 0;

  // Creates a file, open for reading and writing, or empties one of this user's own: a regular
  // file with no other name, owned by the user running the program or made by this disk. A name
  // taken by anything else (a symbolic link, another user's file, a file with a second name, a
  // FIFO) is refused with doserr::kAccessDenied and left as it is: nothing is followed.
  virtual DosStatus create(std::string_view name, FileHandle& h) = 0;
  // A file with no name in the directory of `name` (its leaf is not used): it vanishes when it is
  // closed or the program ends, however it ends (O_TMPFILE; where the file system has none, an
  // exclusive name removed at once). The sorts' runs are written and read back through it.
  virtual DosStatus create_scratch(std::string_view name, FileHandle& h) = 0;
  virtual DosStatus open(std::string_view name, OpenMode mode, FileHandle& h) = 0;
  // The same, refusing a name that is a symbolic link (doserr::kAccessDenied): the data lock.
  virtual DosStatus open_no_follow(std::string_view name, OpenMode mode, FileHandle& h) = 0;
  virtual DosStatus read(FileHandle h, void* buf, std::size_t n, std::size_t& got) = 0;
  virtual DosStatus write(FileHandle h, const void* buf, std::size_t n, std::size_t& written) = 0;
  virtual DosStatus seek(FileHandle h, std::int64_t offset, SeekFrom from, std::uint64_t& pos) = 0;
  virtual DosStatus truncate(FileHandle h, std::uint64_t length) = 0;
  virtual DosStatus flush(FileHandle h) = 0;  // data reaches the disk (fsync)
  // The permission bits of an open file (fchmod), so that a new version keeps the old one's.
  // Only a file this disk made (create) is given bits; any other: kAccessDenied.
  virtual DosStatus set_mode(FileHandle h, std::uint32_t mode) = 0;
  // The owner and group of an open file (fchown), so that a new version keeps the old one's
  // where this program may give them; as set_mode, only a file this disk made.
  virtual DosStatus set_owner(FileHandle h, std::uint32_t owner, std::uint32_t group) = 0;
  // An advisory lock (flock) on an open file, so that one program at a time works on a data
  // directory: tries for up to `wait_ms` milliseconds of real time; `held` tells whether the
  // handle now holds it. Closing the handle, or the program ending, lets it go.
  virtual DosStatus lock(FileHandle h, unsigned wait_ms, bool& held) = 0;
  virtual DosStatus close(FileHandle h) = 0;
  // `n` bytes of an open file from `offset` (a multiple of 64 KiB) seen in memory, to be read
  // only (the file's own pages in the page cache), so that a large read needs no fresh memory.
  // Only where the disk can; the others say kInvalidFunction and the caller reads instead. The
  // bytes stay until unmap_private(), also after the handle is closed. The file should not be
  // cut short meanwhile (the data directory's lock keeps the suite's programs away from it);
  // if an outside program cuts it all the same, map_intact() says so.
  virtual DosStatus map_private(FileHandle h, std::uint64_t offset, std::size_t n, const std::uint8_t*& at) {
    (void)h;
    (void)offset;
    (void)n;
    at = nullptr;
    return DosStatus::error(doserr::kInvalidFunction);
  }
  virtual void unmap_private(const std::uint8_t* at, std::size_t n) {
    (void)at;
    (void)n;
  }
  // False when the file was cut short under a mapping after all (another program truncated
  // it): the bytes past its new end read as zeros instead of ending the program, and whatever
  // was made of them must not be kept. True for a disk that does not map.
  virtual bool map_intact(const std::uint8_t* at, std::size_t n) {
    (void)at;
    (void)n;
    return true;
  }
  virtual DosStatus remove(std::string_view name) = 0;
  // DOS rename: refuses when the new name exists.
  virtual DosStatus rename(std::string_view from, std::string_view to) = 0;
  // Atomic replacement: `from` takes the place of `to` in one step, whether or not `to` exists;
  // `from` must be a regular file this disk made (create), never a link (else
  // kAccessDenied);
  // the directory is flushed so the new name survives a crash. A failed flush is not returned:
  // the new version has taken its place already (reporting the file as not changed would be
  // wrong), and some file systems (network shares, FUSE) cannot flush a directory at all.
  virtual DosStatus replace(std::string_view from, std::string_view to) = 0;
  // Flushes the directory that holds `name` (fsync), so that a create, rename or delete in it
  // survives a crash.
  virtual DosStatus sync_directory(std::string_view name) = 0;
  virtual bool exists(std::string_view name) = 0;
  virtual std::optional<std::uint64_t> file_size(std::string_view name) = 0;
  // What the name is (after the drive and case rules), following links; a name that is not
  // there is no failure: `info.exists` is false.
  virtual DosStatus file_info(std::string_view name, FileInfo& info) = 0;

  // Find first/next over "*.*": the regular files of the current directory, in name order.
  virtual DosStatus list_files(std::vector<std::string>& names) = 0;
  // The same over another directory (a DOS name of one, after the drive and case rules): the
  // system's own databases, such as the label templates, are read through it.
  virtual DosStatus list_files_in(std::string_view directory, std::vector<std::string>& names) = 0;
  virtual DosStatus free_space(std::uint64_t& bytes) = 0;

  // The current directory as the user sees it: the real absolute path.
  virtual const std::string& current_directory() const = 0;
  // Absolute paths only ("/..." or "\..." with backslashes read as "/"), or "A:" (the system
  // directory) and "C:" (the data directory the program started in), optionally followed by an
  // absolute path. Relative names are refused with kPathNotFound.
  virtual DosStatus change_directory(std::string_view path) = 0;
  virtual const std::string& system_directory() const = 0;
  virtual const std::string& start_directory() const = 0;

  // The host path a DOS name stands for (after the drive and case rules).
  virtual std::string resolve(std::string_view name) const = 0;
  // The name of an open handle, as it was opened.
  virtual std::string handle_name(FileHandle h) const = 0;
};

// The DOS code a POSIX errno stands for; device-level errnos give the critical-error code
// through `critical` (0 write protected, 2 not ready, 12 general failure) and return true.
bool is_critical_errno(int e, std::uint8_t& critical);
std::uint16_t dos_code_for_errno(int e);

// Runs `attempt` (which returns 0 or an errno) until it succeeds or fails for good: a
// device-level errno goes to the handler, which may ask for another attempt. Every disk turns
// its errnos into results through this one rule.
DosStatus with_critical_retries(const CriticalErrorHandler& handler, const std::function<int()>& attempt);

}  // namespace qs

#include "platform/posix_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "platform/mapping_guard.h"
#include "vocabulary/cp437.h"

namespace qs {
namespace {

// A DOS name typed in the programs is in the PC's letters (Müller is M, 0x81, ller); Linux names
// its files in UTF-8, as the directory listing shows them. A name that is UTF-8 already (one the
// listing gave, or cfdtool's) stays as it is: the PC's letters on their own never form UTF-8.
std::string host_name(std::string_view raw) {
  const bool beyond_ascii = std::any_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (!beyond_ascii || cp437::is_utf8_text(raw)) return std::string(raw);
  return cp437::to_utf8(raw);
}

// A name in capitals for the case-blind match: a to z, and the accented small letters of Latin-1
// in UTF-8 (ü is C3 BC, Ü C3 9C), so that MÜLLER finds Müller.CFD as MILLER finds Miller.CFD.
std::string upper(std::string_view s) {
  std::string u(s);
  for (std::size_t i = 0; i < u.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(u[i]);
    if (c >= 'a' && c <= 'z') {
      u[i] = static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && i + 1 < u.size()) {
      const unsigned char next = static_cast<unsigned char>(u[i + 1]);
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) u[i + 1] = static_cast<char>(next - 0x20);  // not ÷
      ++i;
    }
  }
  return u;
}

std::string slashes(std::string_view s) {
  std::string out(s);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool is_regular(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Joins and removes "." and ".." so the directory text stays a clean absolute path.
std::string normalise(const std::string& path) {
  // Splits on "/" and keeps a stack of parts: "/data/./x/../y" leaves data and y, giving
  // "/data/y". A ".." with nothing left to pop is dropped, so the result cannot climb above "/",
  // and a path without a leading slash gets one.
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

std::string join(const std::string& dir, const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// A bare name gives ".", "/x" gives "/" and "/a/x" gives "/a".
std::string directory_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int fsync_directory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = ::fsync(fd) < 0 ? errno : 0;
  ::close(fd);
  // File systems that cannot flush a directory (some network and FUSE ones) say EINVAL: there
  // is nothing more to be done there.
  return err == EINVAL ? 0 : err;
}

// The path with every symbolic link resolved: of the file itself when it is there, else of its
// directory (a file about to be made).
// The bits a new file gets: 0666 less the umask (read without changing it where the kernel tells).
std::uint32_t new_file_bits() {
  static const std::uint32_t bits = [] {
    mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<std::uint32_t>(0666 & ~mask);
  }();
  return bits;
}

// The path with every symbolic link resolved: of the file itself when it is there, else of its
// directory (a file about to be made).
std::string real_path_of(const std::string& path) {
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string r = real;
    std::free(real);
    return r;
  }
  std::string dir = directory_of(path);
  if (char* real = ::realpath(dir.c_str(), nullptr)) {
    std::string r = join(real, path.substr(path.find_last_of('/') + 1));
    std::free(real);
    return r;
  }
  return path;
}

}  // namespace

// Whether every link from `path` on belongs to the user running the program, to the owner of
// the directory it is in or to the superuser: a colleague's link planted in a shared directory
// is not one of them.
bool links_trusted(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat lst;
    if (::lstat(at.c_str(), &lst) != 0 || !S_ISLNK(lst.st_mode)) return true;
    const std::string dir = directory_of(at);
    struct stat dst;
    if (::stat(dir.c_str(), &dst) != 0) return false;
    // The superuser's links are the system's own: no colleague can make one.
    if (lst.st_uid != ::geteuid() && lst.st_uid != dst.st_uid && lst.st_uid != 0) return false;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf - 1);
    if (n < 0) return false;
    const std::string to(buf, static_cast<std::size_t>(n));
    at = !to.empty() && to[0] == '/' ? to : join(dir, to);
  }
  return false;
}

PosixDisk::PosixDisk(std::string current_dir, std::string system_dir, std::string start_dir, DirectoryChanges changes)
    : cwd_(normalise(slashes(current_dir))),
      startdir_(start_dir.empty() ? cwd_ : normalise(slashes(start_dir))),
      sysdir_(normalise(slashes(system_dir))),
      changes_(changes) {
  (void)new_file_bits();  // read once, before any other thread may make a file
}

PosixDisk::~PosixDisk() {
  for (auto& [h, f] : files_) ::close(f.fd);
}

std::string PosixDisk::resolve(std::string_view raw) const {
  std::string name = slashes(host_name(raw));
  std::string dir = cwd_;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    dir = drive == 'A' ? sysdir_ : (drive == 'C' ? startdir_ : cwd_);
    name = name.substr(2);
    if (!name.empty() && name[0] == '/') {
      name = name.substr(1);  // "A:/X" is X in that drive's directory
    }
  }
  std::string path = join(dir, name);
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return path;
  // Case-blind fallback within the directory.
  std::size_t slash = path.find_last_of('/');
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  std::string leaf = path.substr(slash + 1);
  std::string want = upper(leaf);
  DIR* d = ::opendir(parent.c_str());
  if (!d) return path;
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (upper(e->d_name) == want) {
      if (found.empty() || std::string(e->d_name) < found) found = e->d_name;
    }
  }
  ::closedir(d);
  return found.empty() ? path : join(parent, found);
}

PosixDisk::OpenFile* PosixDisk::lookup(FileHandle h) {
  auto it = files_.find(h);
  return it == files_.end() ? nullptr : &it->second;
}

std::string PosixDisk::handle_name(FileHandle h) const {
  auto it = files_.find(h);
  return it == files_.end() ? std::string() : it->second.name;
}

FileHandle PosixDisk::keep(int fd, std::string_view name) {
  FileHandle h = next_handle_++;
  files_[h] = OpenFile{fd, std::string(name)};
  return h;
}

bool PosixDisk::made_here(int fd) const {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
         made_.count({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}) != 0;
}

namespace {

// Makes `path` exclusively: never through a link, never over anything that is there.
int make_exclusively(const std::string& path, mode_t bits, int& fd) {
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, bits);
  return fd < 0 ? errno : 0;
}

std::pair<std::uint64_t, std::uint64_t> identity(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A leaf no one can guess, for a scratch file made and removed at once.
std::string unguessable_leaf() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device rd;
  std::string leaf = ".qs-";
  for (int i = 0; i < 12; ++i) leaf += kChars[rd() % 36];
  return leaf + ".$$$";
}

}  // namespace

DosStatus PosixDisk::create(std::string_view name, FileHandle& h) {
  std::string path = resolve(name);
  int fd = -1;
  DosStatus st = run([&] {
    int err = make_exclusively(path, 0644, fd);
    if (err == 0) {
      struct stat made;
      if (::fstat(fd, &made) == 0) made_.insert(identity(made));
      return 0;
    }
    if (err != EEXIST) return err;
    // The name is there: only a file of this user's own is emptied, opened without following a
    // link and checked to be the file that was looked at.
    fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? EACCES : errno;
    struct stat st;
    bool own = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
               (st.st_uid == ::geteuid() || made_.count(identity(st)) != 0);
    if (!own) {
      ::close(fd);
      fd = -1;
      return EACCES;
    }
    if (::ftruncate(fd, 0) < 0) {
      int e = errno;
      ::close(fd);
      fd = -1;
      return e;
    }
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    made_.insert(identity(st));  // this user's own file, emptied: a new file as much as any
    return 0;
  });
  if (!st) return st;
  h = keep(fd, name);
  return st;
}

DosStatus PosixDisk::create_scratch(std::string_view name, FileHandle& h) {
  std::string dir = directory_of(resolve(name));
  int fd = -1;
  DosStatus st = run([&] {
#ifdef O_TMPFILE
    fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return 0;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return errno;
#endif
    // No unnamed files here: a name no one can guess, made exclusively and removed at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::string path = join(dir, unguessable_leaf());
      int err = make_exclusively(path, 0600, fd);
      if (err == EEXIST) continue;
      if (err != 0) return err;
      (void)::unlink(path.c_str());
      return 0;
    }
    return EEXIST;
  });
  if (!st) return st;
  h = keep(fd, name);
  return st;
}

DosStatus PosixDisk::open_no_follow(std::string_view name, OpenMode mode, FileHandle& h) {
  std::string path = resolve(name);
  int flags = mode == OpenMode::Read ? O_RDONLY : (mode == OpenMode::Write ? O_WRONLY : O_RDWR);
  int fd = -1;
  DosStatus st = run([&] {
    fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? EACCES : errno;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      fd = -1;
      return EACCES;
    }
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return 0;
  });
  if (!st) return st;
  h = keep(fd, name);
  return st;
}

DosStatus PosixDisk::open(std::string_view name, OpenMode mode, FileHandle& h) {
  std::string path = resolve(name);
  int flags = mode == OpenMode::Read ? O_RDONLY : (mode == OpenMode::Write ? O_WRONLY : O_RDWR);
  int fd = -1;
  DosStatus st = run([&] {
    // Directories give EACCES and missing names ENOENT; what is neither, such as a device or a
    // dangling link, goes on to open() and its errno.
    if (!is_regular(path)) {
      if (is_directory(path)) return EACCES;
      struct stat lst;
      if (::lstat(path.c_str(), &lst) != 0) return ENOENT;
    }
    fd = ::open(path.c_str(), flags | O_CLOEXEC);
    // On a read-only file system a Write request still fails, while one for reading and writing
    // gets a descriptor that can only read, so its later writes fail instead of the open.
    if (fd < 0 && errno == EROFS && mode != OpenMode::Write) {
      fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only disk can still be read
    }
    return fd < 0 ? errno : 0;
  });
  if (!st) return st;
  h = next_handle_++;
  files_[h] = OpenFile{fd, std::string(name)};
  return st;
}

DosStatus PosixDisk::read(FileHandle h, void* buf, std::size_t n, std::size_t& got) {
  got = 0;
  OpenFile* f = lookup(h);
  if (!f) return DosStatus::error(doserr::kInvalidHandle);
  return run([&] {
    // read() may deliver less than asked, so the loop goes on until n bytes or the end of the
    // file. Success with got below n thus means the end was reached; on an error got stays 0.
    std::size_t total = 0;
    auto* p = static_cast<char*>(buf);
    while (total < n) {
      ssize_t r = ::read(f->fd, p + total, n - total);
      if (r < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (r == 0) break;
      total += static_cast<std::size_t>(r);
    }
    got = total;
    return 0;
  });
}

DosStatus PosixDisk::map_private(FileHandle h, std::uint64_t offset, std::size_t n, const std::uint8_t*& at) {
  at = nullptr;
  OpenFile* f = lookup(h);
  if (!f) return DosStatus::error(doserr::kInvalidHandle);
  struct stat st;
  if (n == 0 || offset % (64 * 1024) != 0 || ::fstat(f->fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) < offset + n)
    return DosStatus::error(doserr::kInvalidFunction);
  // Read only (a writable private mapping would copy the pages it is filled with), and filled
  // in as it is read, on the threads that read it.
  void* p = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE, f->fd, static_cast<off_t>(offset));
  if (p == MAP_FAILED) return DosStatus::error(doserr::kInvalidFunction);
  at = static_cast<const std::uint8_t*>(p);
  mapping_guard::watch(p, n);
  return DosStatus::ok();
}

void PosixDisk::unmap_private(const std::uint8_t* at, std::size_t n) {
  if (!at) return;
  mapping_guard::forget(at);
  ::munmap(const_cast<std::uint8_t*>(at), n);
}

bool PosixDisk::map_intact(const std::uint8_t* at, std::size_t n) {
  (void)n;
  return !at || !mapping_guard::cut(at);
}

DosStatus PosixDisk::write(FileHandle h, const void* buf, std::size_t n, std::size_t& written) {
  written = 0;
  OpenFile* f = lookup(h);
  if (!f) return DosStatus::error(doserr::kInvalidHandle);
  return run([&] {
    std::size_t total = 0;
    const auto* p = static_cast<const char*>(buf);
    // A full disk is success with written below n, so the caller must compare the two: 600 of 1000
    // bytes stored before ENOSPC gives written 600 and an ok status.
    while (total < n) {
      ssize_t w = ::write(f->fd, p + total, n - total);
      if (w < 0) {
        if (errno == EINTR) continue;
        if (errno == ENOSPC || errno == EFBIG) break;  // a short write: the disk is full
        return errno;
      }
      total += static_cast<std::size_t>(w);
    }
    written = total;
    return 0;
  });
}

DosStatus PosixDisk::seek(FileHandle h, std::int64_t offset, SeekFrom from, std::uint64_t& pos) {
  OpenFile* f = lookup(h);
  if (!f) return DosStatus::error(doserr::kInvalidHandle);
  int whence = from == SeekFrom::Start ? SEEK_SET : (from == SeekFrom::Current ? SEEK_CUR : SEEK_END);
  return run([&] {
    off_t r = ::lseek(f->fd, offset, whence);
    if (r < 0) return errno;
    pos = static_cast<std::uint64_t>(r);
    return 0;
  });
}

DosStatus PosixDisk::truncate(FileHandle h, std::uint64_t length) {
  OpenFile* f = lookup(h);
  if (!f) return DosStatus::error(doserr::kInvalidHandle);
  return run([&] { return ::ftruncate(f->fd, static_cast<off_t>(length)) < 0 ? errno : 0; });
}

DosStatus PosixDisk::flush(FileHandle h) {
  OpenFile* f = lookup(h);
  if (!f) return DosStatus::error(doserr::kInvalidHandle);
  return run([&] { return ::fsync(f->fd) < 0 ? errno : 0; });
}

DosStatus PosixDisk::set_mode(FileHandle h, std::uint32_t mode) {
  OpenFile* f = lookup(h);
  if (!f) return DosStatus::error(doserr::kInvalidHandle);
  return run([&] {
    if (!made_here(f->fd)) return EACCES;
    return ::fchmod(f->fd, static_cast<mode_t>(mode & 07777)) < 0 ? errno : 0;
  });
}

DosStatus PosixDisk::set_owner(FileHandle h, std::uint32_t owner, std::uint32_t group) {
  OpenFile* f = lookup(h);
  if (!f) return DosStatus::error(doserr::kInvalidHandle);
  return run([&] {
    if (!made_here(f->fd)) return EACCES;
    return ::fchown(f->fd, static_cast<uid_t>(owner), static_cast<gid_t>(group)) < 0 ? errno : 0;
  });
}

// A lock held elsewhere is not an error: the status is ok and held stays false. With wait_ms 25
// the tries come at about 0, 10, 20 and 30 ms; with 0 a busy lock is given up after the first try.
DosStatus PosixDisk::lock(FileHandle h, unsigned wait_ms, bool& held) {
  held = false;
  OpenFile* f = lookup(h);
  if (!f) return DosStatus::error(doserr::kInvalidHandle);
  // Tried every 10 ms: flock itself cannot wait for a bounded time.
  for (unsigned waited = 0;; waited += 10) {
    if (::flock(f->fd, LOCK_EX | LOCK_NB) == 0) {
      held = true;
      return DosStatus::ok();
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return DosStatus::error(dos_code_for_errno(errno));
    if (waited >= wait_ms) return DosStatus::ok();
    timespec ts{0, 10'000'000};
    ::nanosleep(&ts, nullptr);
  }
}

DosStatus PosixDisk::close(FileHandle h) {
  OpenFile* f = lookup(h);
  if (!f) return DosStatus::error(doserr::kInvalidHandle);
  // Copied out first, since erase() destroys the record f points to.
  int fd = f->fd;
  files_.erase(h);
  // The descriptor is gone whatever close says: it is tried once, never again, and a retry the
  // disk-error handler asks for finds the same failure (a write the disk lost stays lost).
  const int err = ::close(fd) < 0 && errno != EINTR ? errno : 0;
  return run([&] { return err; });
}

DosStatus PosixDisk::remove(std::string_view name) {
  std::string path = resolve(name);
  return run([&] {
    // is_regular() follows links, so a link to a regular file passes, and unlink() then removes
    // the link, not its target. A directory counts as not found.
    if (!is_regular(path)) return ENOENT;
    return ::unlink(path.c_str()) < 0 ? errno : 0;
  });
}

DosStatus PosixDisk::rename(std::string_view from, std::string_view to) {
  std::string src = resolve(from);
  std::string dst = resolve(to);
  return run([&] {
    if (!is_regular(src)) return ENOENT;
    if (::access(dst.c_str(), F_OK) == 0) return EACCES;  // DOS refuses an existing new name
    if (::rename(src.c_str(), dst.c_str()) < 0) return errno;
    (void)fsync_directory(directory_of(dst));  // the rename itself is done; see sync_directory
    // Still 0 if the flush failed: a repeated attempt would find src already gone and answer
    // ENOENT.
    return 0;
  });
}

DosStatus PosixDisk::replace(std::string_view from, std::string_view to) {
  std::string src = resolve(from);
  std::string dst = resolve(to);
  return run([&] {
    // Only a file this disk made goes into place: never a link, nor a file put at its name by
    // someone else since.
    struct stat lst;
    if (::lstat(src.c_str(), &lst) != 0) return errno;
    if (!S_ISREG(lst.st_mode) || made_.count(identity(lst)) == 0) return EACCES;
    if (::rename(src.c_str(), dst.c_str()) < 0) return errno;
    (void)fsync_directory(directory_of(dst));  // the rename itself is done; see sync_directory
    return 0;
  });
}

DosStatus PosixDisk::sync_directory(std::string_view name) {
  std::string dir = directory_of(resolve(name));
  return run([&] { return fsync_directory(dir); });
}

bool PosixDisk::exists(std::string_view name) { return is_regular(resolve(name)); }

std::optional<std::uint64_t> PosixDisk::file_size(std::string_view name) {
  struct stat st;
  if (::stat(resolve(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

DosStatus PosixDisk::file_info(std::string_view name, FileInfo& info) {
  info = FileInfo{};
  std::string path = resolve(name);
  return run([&] {
    struct stat lst;
    if (::lstat(path.c_str(), &lst) != 0) {
      int err = errno;
      info.real_path = real_path_of(path);
      info.mode = new_file_bits();
      return err == ENOENT || err == ENOTDIR ? 0 : err;
    }
    info.link = S_ISLNK(lst.st_mode);
    info.link_trusted = info.link && links_trusted(path);
    info.own = S_ISREG(lst.st_mode) && lst.st_nlink == 1 && lst.st_uid == ::geteuid();
    info.real_path = real_path_of(path);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;  // a link to nothing
    info.exists = true;
    info.regular = S_ISREG(st.st_mode);
    info.directory = S_ISDIR(st.st_mode);
    info.mode = static_cast<std::uint32_t>(st.st_mode & 07777);
    info.owner = static_cast<std::uint32_t>(st.st_uid);
    info.group = static_cast<std::uint32_t>(st.st_gid);
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.writable = ::access(path.c_str(), W_OK) == 0;
    return 0;
  });
}

DosStatus PosixDisk::list_files(std::vector<std::string>& names) { return list_files_in(cwd_, names); }

DosStatus PosixDisk::list_files_in(std::string_view directory, std::vector<std::string>& names) {
  names.clear();
  const std::string dir = directory == cwd_ ? cwd_ : resolve(directory);
  return run([&] {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return errno;
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == ".." || n[0] == '.') continue;  // dot files count as hidden
      if (is_regular(join(dir, n))) names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return 0;
  });
}

DosStatus PosixDisk::free_space(std::uint64_t& bytes) {
  return run([&] {
    struct statvfs sv;
    if (::statvfs(cwd_.c_str(), &sv) < 0) return errno;
    // f_bavail counts blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // give 4,096,000 bytes.
    bytes = static_cast<std::uint64_t>(sv.f_bavail) * sv.f_frsize;
    return 0;
  });
}

DosStatus PosixDisk::change_directory(std::string_view raw) {
  std::string path = slashes(raw);
  std::string base;
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
    char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    if (drive == 'A') base = sysdir_;
    else if (drive == 'C') base = startdir_;
    else return DosStatus::error(doserr::kInvalidDrive);
    path = path.substr(2);
    if (path.empty()) path = base;
  }
  // Relative paths are refused here, whereas resolve() joins them to cwd_.
  if (path.empty() || path[0] != '/') return DosStatus::error(doserr::kPathNotFound);
  std::string target = normalise(path);
  if (!is_directory(target)) return DosStatus::error(doserr::kPathNotFound);
  if (::access(target.c_str(), X_OK) != 0) return DosStatus::error(doserr::kAccessDenied);
  if (changes_ == DirectoryChanges::Process && ::chdir(target.c_str()) != 0) {
    return DosStatus::error(dos_code_for_errno(errno) == doserr::kFileNotFound ? doserr::kPathNotFound
                                                                             : dos_code_for_errno(errno));
  }
  // Set last, so any failure above leaves cwd_ as it was, and with Process it moves only once the
  // real directory has.
  cwd_ = target;
  return DosStatus::ok();
}

}  // namespace qs

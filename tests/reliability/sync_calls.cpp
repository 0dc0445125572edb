/*
 * Puts its own fsync, fdatasync and rename in front of the C library's and logs each one that
 * succeeds while a SyncCallRecording lives. The three functions reach the log through one global
 * pointer, which the recording sets and clears, and a mutex guards the list of calls. Paths are
 * logged in resolved form so that a flush, known only by its descriptor, can be matched with a
 * rename, known by its names. sync_order_faults then works on a copied list and needs no
 * recording.
 */
#include "sync_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace qs::reliability {
namespace {

// The calls of the recording that is on. The C library calls below reach it through this one
// pointer; it is set only while a SyncCallRecording lives.
struct Log {
  std::mutex lock;
  std::vector<SyncCall> calls;
};
Log* active_log = nullptr;

// "/tmp/LIST.CFD" gives "/tmp", "/LIST.CFD" gives "/", and a bare "LIST.CFD" gives ".".
std::string directory_of(const std::string& p) {
  auto slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::string real_directory(const std::string& dir) {
  char buf[PATH_MAX];
  return ::realpath(dir.c_str(), buf) ? std::string(buf) : dir;
}

// The real path of a name whose file may be gone (the old name of a rename).
std::string real_name(const char* path) {
  std::string p = path;
  auto slash = p.find_last_of('/');
  std::string leaf = slash == std::string::npos ? p : p.substr(slash + 1);
  // Only the directory is resolved, because realpath fails on a name that does not exist; the last
  // part is kept as given.
  return real_directory(directory_of(p)) + "/" + leaf;
}

void note_flush(int fd) {
  Log* log = active_log;
  if (!log) return;
  char link[64], buf[PATH_MAX];
  // A descriptor carries no name, so the path is read from its link under /proc. readlink does not
  // end the text with a zero, which is why n sets the length below.
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = ::readlink(link, buf, sizeof buf - 1);
  if (n < 0) return;
  struct stat st {};
  bool directory = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  std::lock_guard<std::mutex> g(log->lock);
  log->calls.push_back({directory ? SyncCall::DirectoryFlush : SyncCall::FileFlush, std::string(buf, static_cast<std::size_t>(n)), {}});
}

template <typename F>
F next_function(const char* name) {
  // RTLD_NEXT looks past this program's own definition; calling the function by its plain name
  // would come straight back here.
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

SyncCallRecording::SyncCallRecording() {
  if (active_log) throw std::logic_error("one fsync recording at a time");
  active_log = new Log;
}

SyncCallRecording::~SyncCallRecording() {
  Log* log = active_log;
  // The pointer is cleared before the log is deleted, so later calls find no recording and go
  // straight through.
  active_log = nullptr;
  delete log;
}

std::vector<SyncCall> SyncCallRecording::calls() const {
  std::lock_guard<std::mutex> g(active_log->lock);
  return active_log->calls;
}

std::vector<std::string> sync_order_faults(const std::vector<SyncCall>& calls) {
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const SyncCall& r = calls[i];
    if (r.kind != SyncCall::Rename) continue;
    bool flushed = false;
    // Searches backwards for a flush of the old name, and stops at an earlier rename from or to
    // that name, since a flush before it does not count for this one. For flush A, rename A to B,
    // rename A to C, the second rename is reported.
    for (std::size_t j = i; j-- > 0;) {
      const SyncCall& c = calls[j];
      if (c.kind == SyncCall::Rename && (c.path == r.path || c.to == r.path)) break;
      if (c.kind == SyncCall::FileFlush && c.path == r.path) {
        flushed = true;
        break;
      }
    }
    if (!flushed) faults.push_back(r.path + " was renamed to " + r.to + " without a flush of its own before");
    const std::string dir = directory_of(r.to);
    bool dir_flushed = false;
    // Searches forwards only as far as the next rename, so two renames in one directory each need
    // a directory flush of their own.
    for (std::size_t j = i + 1; j < calls.size() && calls[j].kind != SyncCall::Rename && !dir_flushed; ++j)
      dir_flushed = calls[j].kind == SyncCall::DirectoryFlush && calls[j].path == dir;
    if (!dir_flushed) faults.push_back(r.path + " was renamed to " + r.to + " without a flush of " + dir + " after");
  }
  return faults;
}

}  // namespace qs::reliability

// The C library's calls, noted on their way through.
extern "C" int fsync(int fd) {
  static auto real = qs::reliability::next_function<int (*)(int)>("fsync");
  int r = real(fd);
  // A failed flush is not noted, so it cannot vouch for a later rename.
  if (r == 0) qs::reliability::note_flush(fd);
  return r;
}

extern "C" int fdatasync(int fd) {
  static auto real = qs::reliability::next_function<int (*)(int)>("fdatasync");
  int r = real(fd);
  if (r == 0) qs::reliability::note_flush(fd);
  return r;
}

extern "C" int rename(const char* from, const char* to) {
  static auto real = qs::reliability::next_function<int (*)(const char*, const char*)>("rename");
  using qs::reliability::active_log;
  if (!active_log) return real(from, to);
  std::string a = qs::reliability::real_name(from), b = qs::reliability::real_name(to);
  int r = real(from, to);
  if (r == 0 && active_log) {
    std::lock_guard<std::mutex> g(active_log->lock);
    active_log->calls.push_back({qs::reliability::SyncCall::Rename, a, b});
  }
  return r;
}

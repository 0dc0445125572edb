#include "cfdtool/vdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

#include "cfdtool/text_codec.h"

namespace qs::cfdtool {

using namespace qs::cardstore;

namespace {

std::string system_words(int e) { return std::strerror(e); }

// The directory, opened to work in by name (openat and the like), so that a directory renamed
// or replaced while the run goes on is not mixed with another.
class DirHandle {
 public:
  explicit DirHandle(int fd) : fd_(fd) {}
  ~DirHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The bytes of a regular file in the directory, not following a link; nothing when it is not
// there or not a regular file.
std::optional<std::string> read_file_at(int dir, const std::string& name, int& error) {
  error = 0;
  int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = EINVAL;
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

bool write_all(int fd, const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// `text` in place of `name`: a scratch file created exclusively, flushed, renamed over it.
// 0, or the errno of the step that failed.
int replace_file_at(int dir, const std::string& name, const std::string& text) {
  const std::string scratch = "." + name + "." + std::to_string(::getpid()) + ".tmp";
  int fd = ::openat(dir, scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    // Left by a run of this process id that was killed; ours to remove only if it is a file.
    struct stat st {};
    if (::fstatat(dir, scratch.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      ::unlinkat(dir, scratch.c_str(), 0);
      fd = ::openat(dir, scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    } else {
      errno = EEXIST;
    }
  }
  if (fd < 0) return errno;
  int e = 0;
  if (!write_all(fd, text) || ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::renameat(dir, scratch.c_str(), dir, name.c_str()) != 0) e = errno;
  if (e != 0) ::unlinkat(dir, scratch.c_str(), 0);
  return e;
}

bool ends_with(const std::string& s, const char* end) {
  std::size_t n = std::strlen(end);
  return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// The names in the directory, sorted; false (errno set) when it cannot be listed.
bool list_names(int dir, std::vector<std::string>& names) {
  int fd = ::dup(dir);
  if (fd < 0) return false;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return false;
  }
  ::rewinddir(d);
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return true;
}

// Whether a vCard file reads as exactly this card, every field alike.
bool holds_card(const std::string& text, const CardRecord& card) {
  CardImport imp = import_vcards(text, ImportOptions{});
  return imp.error.empty() && imp.cards.size() == 1 && imp.cards[0].bytes == card.bytes;
}

}  // namespace

VdirWrite write_vdir(const std::string& dir, const std::vector<CardRecord>& cards, VcardVersion version,
                     bool allow_removal) {
  VdirWrite out;
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    out.error = dir + ": cannot be made: " + system_words(errno);
    return out;
  }
  DirHandle d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.fd() < 0) {
    out.error = dir + ": " + system_words(errno);
    return out;
  }
  // The cards by file name; the same card met again (in another MASTER FILE, say) is written
  // once, as the later one, as a merge keeps it.
  std::map<std::string, std::string> files;
  std::map<std::string, const CardRecord*> card_of;
  std::vector<std::string> order;
  for (const CardRecord& c : cards) {
    std::string name = card_uid(c) + ".vcf";
    auto [it, fresh] = files.try_emplace(name);
    if (fresh) order.push_back(name);
    else out.warnings.push_back(name + ": the same card comes twice; the later one is written");
    it->second = card_to_vcard(c, version);
    card_of[name] = &c;
  }
  // A contact another program put there (a phone, khard, another member's client) that is the
  // same card as one of the list stands for it: the card is not written beside it a second
  // time, which would give the shared address book the contact twice, and the other program's
  // file, which may hold more than a card can, is left as it is.
  std::vector<std::string> names;
  if (!list_names(d.fd(), names)) {
    out.error = dir + ": cannot be listed: " + system_words(errno);
    return out;
  }
  std::map<std::string, std::string> held;  // our file name -> the other program's file
  for (const std::string& n : names) {
    if (!ends_with(n, ".vcf") || n[0] == '.' || is_card_uid(n.substr(0, n.size() - 4))) continue;
    int e = 0;
    auto text = read_file_at(d.fd(), n, e);
    if (!text) continue;
    CardImport imp = import_vcards(*text, ImportOptions{});
    if (!imp.error.empty() || imp.cards.size() != 1) continue;
    std::string ours = card_uid(imp.cards[0]) + ".vcf";
    if (files.count(ours)) held.emplace(ours, n);
  }
  for (const std::string& name : order) {
    const std::string& text = files[name];
    if (auto h = held.find(name); h != held.end()) {
      out.warnings.push_back(message_text(h->second) + ": the same card as " + name +
                             " under another program's UID; left as it is, and the card not written beside it");
      ++out.unchanged;
      continue;
    }
    int e = 0;
    if (auto old = read_file_at(d.fd(), name, e); old && (*old == text || holds_card(*old, *card_of[name]))) {
      // The bytes of the card, or a file another client changed (adding an e-mail address, a
      // birthday) that still reads as this very card: what it holds beyond the card stays.
      ++out.unchanged;
      continue;
    }
    if (int w = replace_file_at(d.fd(), name, text); w != 0) {
      out.error = dir + "/" + name + ": " + system_words(w);
      return out;
    }
    ++out.written;
  }
  if (allow_removal && !cards.empty()) {
    for (const std::string& n : names) {
      if (!ends_with(n, ".vcf") || !is_card_uid(n.substr(0, n.size() - 4))) continue;
      if (files.count(n) && !held.count(n)) continue;
      struct stat st {};
      if (::fstatat(d.fd(), n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
      if (!S_ISREG(st.st_mode)) {
        out.warnings.push_back(n + ": not a regular file; left as it is");
        continue;
      }
      if (::unlinkat(d.fd(), n.c_str(), 0) != 0) {
        out.error = dir + "/" + n + ": cannot be removed: " + system_words(errno);
        return out;
      }
      ++out.removed;
    }
  }
  if (out.written || out.removed) ::fsync(d.fd());  // the new names survive a crash
  return out;
}

VdirRead read_vdir(const std::string& dir, const ImportOptions& options,
                   const std::function<bool(const CardRecord&)>& card) {
  VdirRead out;
  DirHandle d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.fd() < 0) {
    out.error = dir + ": " + system_words(errno);
    return out;
  }
  std::vector<std::string> names;
  if (!list_names(d.fd(), names)) {
    out.error = dir + ": cannot be listed: " + system_words(errno);
    return out;
  }
  for (const std::string& n : names) {
    if (!ends_with(n, ".vcf") || n[0] == '.') continue;
    int e = 0;
    auto text = read_file_at(d.fd(), n, e);
    const std::string shown = message_text(n);
    if (!text) {
      if (e == ENOENT) continue;  // removed meanwhile (a sync going on)
      out.warnings.push_back(shown + ": " + (e == EINVAL || e == ELOOP ? "not a regular file" : system_words(e)) +
                             "; skipped");
      continue;
    }
    CardImport imp = import_vcards(*text, options);
    for (const std::string& w : imp.warnings) out.warnings.push_back(shown + ": " + w);
    if (!imp.error.empty()) {
      if (imp.cards.empty() && imp.error.rfind("no vCard", 0) == 0) {
        out.warnings.push_back(shown + ": " + imp.error + "; skipped");
        continue;
      }
      out.error = shown + ": " + imp.error;
      return out;
    }
    ++out.files;
    for (const CardRecord& c : imp.cards) {
      if (!card(c)) return out;
    }
  }
  if (out.files == 0) out.error = dir + ": no vCard file (.vcf) in it";
  return out;
}

}  // namespace qs::cfdtool

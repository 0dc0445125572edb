/*
 * Packs a HandOver into a byte record, unpacks it with strict checks, and moves it over an
 * inherited stream socket. HandOverChannel finds the descriptor in the environment and keeps it in
 * fd_, where -1 means no connection and turns both transfers into no-ops. take_hand_over has to
 * come before give_hand_back, which closes the descriptor after sending.
 */
#include "platform/hand_over.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace qs {
namespace {

// "QSHO1 <directory length> <start directory length> <keys>\n", the two directories, then two
// bytes a key: its type (0 extended, 1 ordinary) and its code.
constexpr std::string_view kMagic = "QSHO1 ";
constexpr std::size_t kMostPath = 4096;
// The 64 bytes leave ample room for the header: the longest one decode_hand_over accepts, "QSHO1
// 4096 4096 32" and its newline, takes 19.
constexpr std::size_t kMostRecord = 64 + 2 * kMostPath + 2 * kTypeAheadKeys;

// Takes the digits and the end character right after them off the front of s: "12 34" read up to a
// space gives 12 and leaves "34". On failure s is unchanged.
bool read_number(std::string_view& s, std::size_t& out, char end) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  if (r.ec != std::errc() || r.ptr == s.data() || r.ptr == s.data() + s.size() || *r.ptr != end) return false;
  s.remove_prefix(static_cast<std::size_t>(r.ptr - s.data()) + 1);
  return true;
}

}  // namespace

std::string encode_hand_over(const HandOver& h) {
  // Keys stand oldest first, so the newest are the ones dropped.
  std::size_t keys = std::min(h.keys.size(), kTypeAheadKeys);
  std::string out(kMagic);
  out += std::to_string(h.directory.size()) + " " + std::to_string(h.start_directory.size()) + " " +
         std::to_string(keys) + "\n";
  out += h.directory;
  out += h.start_directory;
  for (std::size_t i = 0; i < keys; ++i) {
    out += static_cast<char>(h.keys[i].type == KeyType::Extended ? 0 : 1);
    out += static_cast<char>(h.keys[i].code);
  }
  return out;
}

std::optional<HandOver> decode_hand_over(std::string_view s) {
  if (s.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  s.remove_prefix(kMagic.size());
  std::size_t dir = 0, start = 0, keys = 0;
  if (!read_number(s, dir, ' ') || !read_number(s, start, ' ') || !read_number(s, keys, '\n')) return std::nullopt;
  // The limits come before the sum, so it cannot overflow. The exact size match refuses cut-off
  // records and trailing bytes, and keeps the reads below within s.
  if (dir > kMostPath || start > kMostPath || keys > kTypeAheadKeys || s.size() != dir + start + 2 * keys) {
    return std::nullopt;
  }
  HandOver h;
  h.directory = std::string(s.substr(0, dir));
  h.start_directory = std::string(s.substr(dir, start));
  s.remove_prefix(dir + start);
  for (std::size_t i = 0; i < keys; ++i) {
    auto type = static_cast<unsigned char>(s[2 * i]);
    if (type > 1) return std::nullopt;
    auto code = static_cast<std::uint8_t>(s[2 * i + 1]);
    h.keys.push_back(type == 0 ? Key::extended(code) : Key::ordinary(code));
  }
  return h;
}

HandOverChannel::HandOverChannel() {
  const char* v = std::getenv(kHandOverVariable);
  if (!v) return;
  int fd = -1;
  auto r = std::from_chars(v, v + std::char_traits<char>::length(v), fd);
  // The programs this one starts (a printer command, the menu program) are not suite children.
  ::unsetenv(kHandOverVariable);
  // Descriptors 0 to 2 are the standard streams and are refused.
  if (r.ec != std::errc() || fd < 3) return;
  int type = 0;
  socklen_t len = sizeof type;
  // The number must name an open stream socket; otherwise fd_ stays -1 and the destructor leaves
  // that descriptor alone.
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  fd_ = fd;
}

HandOverChannel::~HandOverChannel() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<HandOver> HandOverChannel::take_hand_over() {
  if (fd_ < 0) return std::nullopt;
  // The launcher wrote the whole record before this program started: what is there is all.
  std::string bytes;
  char buf[1024];
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    // A timeout of 0 returns at once, so the loop ends when nothing is waiting instead of
    // blocking.
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() > kMostRecord) return std::nullopt;
  }
  return decode_hand_over(bytes);
}

void HandOverChannel::give_hand_back(const HandOver& h) {
  if (fd_ < 0) return;
  std::string bytes = encode_hand_over(h);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // send may take only part, hence the loop. MSG_NOSIGNAL turns a closed far end into an error
    // instead of a SIGPIPE that would end the program.
    ssize_t n = ::send(fd_, p, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the launcher is gone: nobody to hand anything to
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::close(fd_);
  // Keeps the destructor from closing the number again, when it may already belong to another
  // file.
  fd_ = -1;
}

}  // namespace qs

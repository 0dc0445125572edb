#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace qs {
namespace {

// Bytes gathered before they are written to the file or the pipe.
constexpr std::size_t kFlushAt = 4096;

}  // namespace

DevicePrinter::DevicePrinter(std::string device, std::string data_dir)
    : device_(std::move(device)), data_dir_(std::move(data_dir)) {}

DevicePrinter::~DevicePrinter() {
  flush();
  close_device();
}

bool DevicePrinter::open_device() {
  if (fd_ >= 0) return true;
  if (failed_) return false;
  if (!device_.empty() && device_[0] == '|') {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) < 0) return !(failed_ = true);
    pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return !(failed_ = true);
    }
    if (pid == 0) {
      ::dup2(fds[0], 0);
      int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
      }
      // The printer command is the user's own setting: running it is the point.
      ::execl("/bin/sh", "sh", "-c", device_.c_str() + 1, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    fd_ = fds[1];
    child_ = pid;
    return true;
  }
  std::string path = device_.empty() ? data_dir_ + "/PRINTER.PRN" : device_;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) failed_ = true;
  return fd_ >= 0;
}

void DevicePrinter::close_device() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    int st;
    ::waitpid(child_, &st, 0);
  }
  child_ = -1;
}

std::uint8_t DevicePrinter::status() {
  if (failed_) return prnstatus::kIoError;
  if (child_ > 0) {
    int st;
    if (::waitpid(child_, &st, WNOHANG) == child_) {  // the command has died
      child_ = -1;
      failed_ = true;
      return prnstatus::kIoError;
    }
  }
  return prnstatus::kReady;
}

std::size_t Printer::send_while_ready(std::span<const std::uint8_t> bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size() && ready(status())) send(bytes[sent++]);
  return sent;
}

std::size_t DevicePrinter::send_while_ready(std::span<const std::uint8_t> bytes) {
  // The status changes only when the device fails to open, a write of the buffer fails or the
  // pipe's command dies; between two of those checks the bytes go to the buffer in one copy.
  std::size_t sent = 0;
  while (sent < bytes.size() && ready(status())) {
    if (!open_device()) return sent + 1;  // that byte is lost, as send() loses it
    const std::size_t room = kFlushAt > pending_.size() ? kFlushAt - pending_.size() : 1;
    const std::size_t n = std::min(room, bytes.size() - sent);
    pending_.insert(pending_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(sent),
                    bytes.begin() + static_cast<std::ptrdiff_t>(sent + n));
    sent += n;
    if (pending_.size() >= kFlushAt) flush();
  }
  return sent;
}

std::uint8_t DevicePrinter::send(std::uint8_t byte) {
  if (!open_device()) return prnstatus::kIoError;
  pending_.push_back(byte);
  if (pending_.size() >= kFlushAt) flush();
  return failed_ ? prnstatus::kIoError : prnstatus::kReady;
}

void DevicePrinter::flush() {
  if (pending_.empty() || fd_ < 0) return;
  // A pipe whose reader is gone must not kill us: SIGPIPE is ignored around the write.
  struct sigaction ign {}, old{};
  ign.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ign, &old);
  std::size_t off = 0;
  while (off < pending_.size()) {
    ssize_t w = ::write(fd_, pending_.data() + off, pending_.size() - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      break;
    }
    off += static_cast<std::size_t>(w);
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  pending_.clear();
}

}  // namespace qs

/*
 * Carries printer bytes to a file, a device or the standard input of a shell command. open() picks
 * the target from the device string and leaves a descriptor in fd_, plus a process id in child_
 * for a command; write(), alive() and close() work from these two. The factory at the end wraps a
 * port in a DevicePrinter.
 */
#include "platform/terminal_printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace qs {

TerminalPrinterPort::TerminalPrinterPort(std::string device, DataDirectory data_dir)
    : device_(std::move(device)), data_dir_(std::move(data_dir)) {}

TerminalPrinterPort::~TerminalPrinterPort() { close(); }

bool TerminalPrinterPort::open() {
  if (fd_ >= 0) return true;
  if (!device_.empty() && device_[0] == '|') {
    int fds[2];
    // Close-on-exec keeps the write end out of the shell; a copy held there would keep the command
    // from ever seeing end of input.
    if (::pipe2(fds, O_CLOEXEC) < 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (pid == 0) {
      ::dup2(fds[0], 0);
      const int devnull = ::open("/dev/null", O_WRONLY);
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
  const std::string path = device_.empty() ? data_dir_() + "/PRINTER.PRN" : device_;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

std::size_t TerminalPrinterPort::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return 0;
  // A pipe whose reader is gone must not kill us: SIGPIPE is ignored around the write.
  struct sigaction ign {}, old{};
  ign.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ign, &old);
  std::size_t off = 0;
  while (off < bytes.size()) {
    const ssize_t w = ::write(fd_, bytes.data() + off, bytes.size() - off);
    if (w < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (w == 0) break;
    off += static_cast<std::size_t>(w);
  }
  ::sigaction(SIGPIPE, &old, nullptr);
  // A count below bytes.size() is the only sign of failure: 0 when not open, or what went out
  // before the error.
  return off;
}

// An ended command is reported once: child_ is then cleared, so later calls return true and
// close() does not wait again.
bool TerminalPrinterPort::alive() {
  if (child_ <= 0) return true;
  int st;
  if (::waitpid(child_, &st, WNOHANG) != child_) return true;
  child_ = -1;  // the command has ended: nothing it did not read will be printed
  return false;
}

void TerminalPrinterPort::close() {
  // Closing comes before the wait, since a command reading to end of input would otherwise never
  // finish.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    int st;
    ::waitpid(child_, &st, 0);
  }
  child_ = -1;
}

std::unique_ptr<Printer> make_terminal_printer(const std::string& device, const std::string& charset,
                                               TerminalPrinterPort::DataDirectory data_dir) {
  std::string cs;
  for (char c : charset) cs.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // "UTF-8" is lowered to "utf-8" and matches; an empty or unknown name gives Pc.
  const PrinterCharset set = (cs == "utf-8" || cs == "utf8") ? PrinterCharset::Utf8 : PrinterCharset::Pc;
  return std::make_unique<DevicePrinter>(std::make_unique<TerminalPrinterPort>(device, std::move(data_dir)), set);
}

}  // namespace qs

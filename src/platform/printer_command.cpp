#include "platform/printer_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string_view>

#include "platform/posix_system.h"

namespace qs {
namespace {

PrinterCommand::StillPrinting& still_printing() {
  static PrinterCommand::StillPrinting handler;
  return handler;
}

}  // namespace

void PrinterCommand::set_still_printing(StillPrinting handler) { still_printing() = std::move(handler); }

namespace {

// The last line of what the command wrote to its standard error (of its last 4 KB, blanks and
// control characters at its ends taken off), or nothing.
std::string last_line_of(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0) return {};
  constexpr off_t kTail = 4096;
  const off_t from = st.st_size > kTail ? st.st_size - kTail : 0;
  std::string text(static_cast<std::size_t>(st.st_size - from), '\0');
  const ssize_t got = ::pread(fd, text.data(), text.size(), from);
  if (got <= 0) return {};
  text.resize(static_cast<std::size_t>(got));
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  const std::size_t nl = text.find_last_of("\r\n");
  std::string line = nl == std::string::npos ? text : text.substr(nl + 1);
  std::size_t lead = 0;
  while (lead < line.size() && blank(line[lead])) ++lead;
  return line.substr(lead);
}

}  // namespace

std::unique_ptr<PrinterCommand> PrinterCommand::start(const std::string& command,
                                                      std::shared_ptr<PrinterComplaint> complaint) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) < 0) return nullptr;
  // A file, not a pipe: a command that writes much to standard error never waits for us.
  const int err = complaint ? ::memfd_create("quillset-printer-stderr", MFD_CLOEXEC) : -1;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    if (err >= 0) ::close(err);
    return nullptr;
  }
  if (pid == 0) {
    // A group of its own, so that ending it ends what its shell started too (lp's helpers).
    (void)::setpgid(0, 0);
    ::dup2(fds[0], 0);
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      ::dup2(devnull, 1);
      ::dup2(err >= 0 ? err : devnull, 2);
    }
    // The printer command is the user's own setting: running it is the point.
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  (void)::setpgid(pid, pid);  // as the child does, whichever runs first
  ::close(fds[0]);
  auto started = std::unique_ptr<PrinterCommand>(new PrinterCommand(fds[1], pid));
  started->stderr_fd_ = err;
  started->complaint_ = std::move(complaint);
  return started;
}

PrinterCommand::~PrinterCommand() {
  (void)finish();  // the job's outcome was asked for already, or given up
  if (stderr_fd_ >= 0) ::close(stderr_fd_);
}

void PrinterCommand::ended_with(int status) {
  if (status == 0 || !complaint_) return;
  std::string line = last_line_of(stderr_fd_);
  if (!line.empty()) complaint_->last_line = std::move(line);
}

std::size_t PrinterCommand::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return 0;
  struct sigaction ign {}, old{};
  ign.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ign, &old);
  const std::size_t written = posix::write_fully(fd_, bytes);
  ::sigaction(SIGPIPE, &old, nullptr);
  if (written < bytes.size() && complaint_) {
    // It stopped reading: most often it is ending with its complaint. A moment for it to end,
    // so that the complaint is there when "PRINTER ERROR" is shown.
    for (int i = 0; i < 20 && alive(); ++i) {
      const timespec pause{0, 5'000'000};
      ::nanosleep(&pause, nullptr);
    }
  }
  return written;
}

bool PrinterCommand::alive() {
  if (ended_) return false;
  int st = 0;
  if (::waitpid(pid_, &st, WNOHANG) != pid_) return true;
  ended_ = true;
  exit_status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  ended_with(exit_status_);
  return false;
}

int PrinterCommand::wait() {
  if (!ended_) {
    int st = 0;
    while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    exit_status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    ended_with(exit_status_);
  }
  return exit_status_;
}

bool PrinterCommand::finish() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (const StillPrinting& handler = still_printing(); handler) {
    for (unsigned waited = 0; alive(); waited += 50) {
      if (!handler(waited)) {
        end_it();
        break;
      }
      ::usleep(50'000);
    }
  }
  return wait() == 0;
}

void PrinterCommand::end_it() {
  if (ended_) return;
  auto signal_it = [this](int sig) {
    if (::kill(-pid_, sig) != 0) ::kill(pid_, sig);
  };
  signal_it(SIGTERM);
  for (int i = 0; i < 40 && alive(); ++i) ::usleep(50'000);
  if (!ended_) signal_it(SIGKILL);  // a command that ignores SIGTERM does not hold the user
  (void)wait();
}

void PrinterCommand::stop() {
  if (alive()) {  // one that has ended already has told its complaint
    complaint_.reset();  // stopped on purpose: its words are no complaint
    end_it();
  }
  (void)finish();  // stopped on purpose: how it ended does not matter
}

}  // namespace qs

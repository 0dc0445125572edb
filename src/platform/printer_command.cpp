#include "platform/printer_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_system.h"

namespace qs {
namespace {

PrinterCommand::StillPrinting& still_printing() {
  static PrinterCommand::StillPrinting handler;
  return handler;
}

}  // namespace

void PrinterCommand::set_still_printing(StillPrinting handler) { still_printing() = std::move(handler); }

std::unique_ptr<PrinterCommand> PrinterCommand::start(const std::string& command) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) < 0) return nullptr;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return nullptr;
  }
  if (pid == 0) {
    // A group of its own, so that ending it ends what its shell started too (lp's helpers).
    (void)::setpgid(0, 0);
    ::dup2(fds[0], 0);
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    // The printer command is the user's own setting: running it is the point.
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  (void)::setpgid(pid, pid);  // as the child does, whichever runs first
  ::close(fds[0]);
  return std::unique_ptr<PrinterCommand>(new PrinterCommand(fds[1], pid));
}

PrinterCommand::~PrinterCommand() { (void)finish(); }  // the job's outcome was asked for already, or given up

std::size_t PrinterCommand::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return 0;
  struct sigaction ign {}, old{};
  ign.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ign, &old);
  const std::size_t written = posix::write_fully(fd_, bytes);
  ::sigaction(SIGPIPE, &old, nullptr);
  return written;
}

bool PrinterCommand::alive() {
  if (ended_) return false;
  int st = 0;
  if (::waitpid(pid_, &st, WNOHANG) != pid_) return true;
  ended_ = true;
  exit_status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return false;
}

int PrinterCommand::wait() {
  if (!ended_) {
    int st = 0;
    while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    exit_status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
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
  end_it();
  (void)finish();  // stopped on purpose: how it ended does not matter
}

}  // namespace qs

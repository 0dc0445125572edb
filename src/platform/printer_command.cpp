/*
 * Runs a shell command as a child process fed through a pipe. start() sets up both, write() feeds
 * the pipe, and finish() closes it and then collects the exit status. alive() may collect that
 * status earlier; ended_ records this, so the process is not waited for twice.
 */
#include "platform/printer_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_system.h"

namespace qs {

std::unique_ptr<PrinterCommand> PrinterCommand::start(const std::string& command) {
  int fds[2];
  // Close-on-exec keeps the write end out of the shell, where an open copy would stop the command
  // from seeing its end of input.
  if (::pipe2(fds, O_CLOEXEC) < 0) return nullptr;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return nullptr;
  }
  if (pid == 0) {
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
  // A command killed by a signal has no exit code and gets -1, which finish() reports as failure.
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
  // Closing comes first: a command that reads until end of input would otherwise keep wait()
  // blocked.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return wait() == 0;
}

void PrinterCommand::stop() {
  // After reaping, the pid may belong to another process, so it must not be signalled.
  if (!ended_) ::kill(pid_, SIGTERM);
  (void)finish();  // stopped on purpose: how it ended does not matter
}

}  // namespace qs

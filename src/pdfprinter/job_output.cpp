/*
 * Writes one print job's PDF to a file or into a shell command's standard input. The open
 * functions acquire a descriptor and hand it to an object that owns it; the caller then writes
 * pieces and ends with commit or abandon. Both destructors abandon, so dropping an object halfway
 * removes the scratch file or signals and reaps the child. After either ending the descriptor is
 * -1 and writes return false.
 */
#include "pdfprinter/job_output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace qs::pdf {
namespace {

// A write may take fewer bytes than asked, as on a full pipe, so the loop goes on from where it
// stopped. EINTR is retried; after another error part of the data may already be out.
bool write_all(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t w = ::write(fd, data, size);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    size -= static_cast<std::size_t>(w);
  }
  return true;
}

class FileOutput final : public JobOutput {
 public:
  FileOutput(std::string target, std::string scratch, int fd)
      : target_(std::move(target)), scratch_(std::move(scratch)), fd_(fd) {}
  ~FileOutput() override { abandon(); }

  bool write(const unsigned char* data, std::size_t size) override { return fd_ >= 0 && write_all(fd_, data, size); }

  bool commit() override {
    if (fd_ < 0) return false;
    // The data is synced before the job gets its real name, so a crash cannot leave that name on
    // contents that never reached the disk. On failure scratch_ stays set for abandon() to remove.
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) return false;
    // link() refuses a name that exists, so a file made meanwhile is never overwritten either.
    for (int n = 1; n < 100000; ++n) {
      const std::string name = numbered_name(target_, n);
      if (::link(scratch_.c_str(), name.c_str()) == 0) {
        ::unlink(scratch_.c_str());
        // Empty tells the destructor's abandon() that no scratch name is left to remove.
        scratch_.clear();
        committed_ = name;
        return true;
      }
      if (errno != EEXIST) break;
    }
    return false;
  }

  void abandon() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!scratch_.empty()) ::unlink(scratch_.c_str());
    scratch_.clear();
  }

  std::string committed_name() const override { return committed_; }

 private:
  std::string target_, scratch_, committed_;
  int fd_;
};

class CommandOutput final : public JobOutput {
 public:
  CommandOutput(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  ~CommandOutput() override { abandon(); }

  bool write(const unsigned char* data, std::size_t size) override {
    if (fd_ < 0) return false;
    // A command that has ended must not take us down with SIGPIPE.
    struct sigaction ign {}, old{};
    ign.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ign, &old);
    const bool ok = write_all(fd_, data, size);
    ::sigaction(SIGPIPE, &old, nullptr);
    return ok;
  }

  bool commit() override {
    if (fd_ < 0) return false;
    ::close(fd_);
    fd_ = -1;
    return wait() == 0;
  }

  void abandon() override {
    // Signalled before the pipe closes: closing first would look like a normal end of input, and
    // the command could print a truncated PDF. After commit() pid_ is -1 and nothing is signalled.
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    wait();
  }

 private:
  int wait() {
    if (pid_ <= 0) return -1;
    int st = 0;
    while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
    }
    // The system may reuse a reaped pid, so it must not be signalled or waited for again.
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

  int fd_;
  pid_t pid_;
};

}  // namespace

std::string numbered_name(const std::string& target, int n) {
  if (n <= 1) return target;
  const std::size_t slash = target.rfind('/');
  const std::size_t dot = target.rfind('.');
  // The dot must lie in the last path component and not directly after the slash: out.v1/report
  // gives out.v1/report-2.
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = has_ext ? target.substr(0, dot) : target;
  const std::string ext = has_ext ? target.substr(dot) : "";
  return stem + "-" + std::to_string(n) + ext;
}

std::unique_ptr<JobOutput> open_file_output(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The scratch file shares the target's directory because link() cannot cross file systems. For
    // /tmp/out.pdf and process 42 the first try is /tmp/.out.pdf.42-0.part; a leftover of that
    // name moves on to the next attempt.
    const std::string scratch =
        dir + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
    // 0666 less the umask, as any file the user's programs make.
    const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::make_unique<FileOutput>(target, scratch, fd);
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

std::unique_ptr<JobOutput> open_command_output(const std::string& command) {
  int fds[2];
  // Close-on-exec keeps the write end out of the command, which would otherwise hold its own input
  // open and never see its end.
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
      // The command's words ("request id is ...") would land on the suite's screen.
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    // The printer command is the user's own setting: running it is the point.
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[0]);
  return std::make_unique<CommandOutput>(fds[1], pid);
}

}  // namespace qs::pdf

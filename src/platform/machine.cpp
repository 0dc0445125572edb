#include "platform/machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>

namespace qs {

void Machine::set_video_mode(std::uint8_t mode) {
  video_mode_ = mode;
  if (mode == video::kGraphics320) {
    graphics_.clear();
  } else {
    text_.set_cols(mode == 0 || mode == 1 ? 40 : 80);
  }
  text_.mark_dirty();
}

std::optional<DosDate> parse_iso_date(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  DosDate d;
  auto num = [&](std::size_t pos, std::size_t len, int& out) {
    auto r = std::from_chars(s.data() + pos, s.data() + pos + len, out);
    return r.ec == std::errc() && r.ptr == s.data() + pos + len;
  };
  if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day)) return std::nullopt;
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) return std::nullopt;
  return d;
}

DosDate Machine::today() {
  if (auto s = setting("QUILLSET_TODAY")) {
    if (auto d = parse_iso_date(*s)) return *d;
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  return DosDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

bool Machine::memory_available(std::size_t bytes) {
  if (auto s = setting("QUILLSET_MEMORY_LIMIT")) {
    unsigned long long limit = 0;
    auto r = std::from_chars(s->data(), s->data() + s->size(), limit);
    if (r.ec == std::errc() && bytes > limit) return false;
  }
  return true;
}

bool Machine::program_file_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

RunResult Machine::run_program(const std::string& path, std::uint8_t chain_code) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return {RunResult::Outcome::NotFound, 0};
  }
  // A close-on-exec pipe tells the parent why an exec failed.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) < 0) return {RunResult::Outcome::StartFailed, 0};
  std::string code = std::to_string(chain_code);
  std::string dir = disk().current_directory();
  before_child();
  pid_t pid = ::fork();
  if (pid < 0) {
    int e = errno;
    ::close(report[0]);
    ::close(report[1]);
    after_child();
    return {e == ENOMEM || e == EAGAIN ? RunResult::Outcome::NoMemory : RunResult::Outcome::StartFailed, 0};
  }
  if (pid == 0) {
    ::close(report[0]);
    if (::chdir(dir.c_str()) != 0) {
      int e = errno;
      (void)!::write(report[1], &e, sizeof e);
      ::_exit(127);
    }
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(code.c_str()), nullptr};
    ::execv(path.c_str(), argv);
    int e = errno;
    (void)!::write(report[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(report[1]);
  int exec_errno = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &exec_errno, sizeof exec_errno);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  after_child();
  if (n == static_cast<ssize_t>(sizeof exec_errno)) {
    if (exec_errno == ENOENT) return {RunResult::Outcome::NotFound, 0};
    if (exec_errno == ENOMEM || exec_errno == E2BIG) return {RunResult::Outcome::NoMemory, 0};
    return {RunResult::Outcome::StartFailed, 0};
  }
  if (WIFEXITED(status)) return {RunResult::Outcome::Exited, static_cast<std::uint8_t>(WEXITSTATUS(status))};
  // A child that died of a signal is a fault the launcher reports.
  return {RunResult::Outcome::Exited, 9};
}

void Machine::exec_return() {
  auto cmd = setting("QUILLSET_RETURN");
  if (!cmd || cmd->empty()) return;
  before_child();
  (void)!::chdir(disk().current_directory().c_str());
  // The return command is the user's own setting: starting it in our place is the job.
  ::execl("/bin/sh", "sh", "-c", cmd->c_str(), static_cast<char*>(nullptr));
  after_child();  // not startable: the caller just ends
}

}  // namespace qs

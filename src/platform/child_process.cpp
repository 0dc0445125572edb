#include "platform/child_process.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace qs {
namespace {

void send_all(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// What the child left in the socket. It has ended; a program it started itself may still hold
// the other end, so nothing is waited for beyond what is there.
std::string receive_all(int fd) {
  std::string bytes;
  char buf[2048];
  for (;;) {
    ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() > 16384) break;
  }
  return bytes;
}

}  // namespace

ChildRun run_child_program(const std::string& path, std::uint8_t chain_code, const HandOver& given) {
  ChildRun run;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    run.result = {RunResult::Outcome::NotFound, 0};
    return run;
  }
  // A close-on-exec pipe tells the parent why an exec failed.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) < 0) {
    run.result = {RunResult::Outcome::StartFailed, 0};
    return run;
  }
  int channel[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) == 0) send_all(channel[0], encode_hand_over(given));

  // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
  std::string code = std::to_string(chain_code);
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, kHandOverVariable, std::strlen(kHandOverVariable)) == 0 &&
        (*e)[std::strlen(kHandOverVariable)] == '=') {
      continue;
    }
    env_text.emplace_back(*e);
  }
  if (channel[1] >= 0) env_text.push_back(std::string(kHandOverVariable) + "=" + std::to_string(channel[1]));
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(path.c_str()), code.data(), nullptr};

  pid_t pid = ::fork();
  if (pid < 0) {
    int e = errno;
    for (int fd : {report[0], report[1], channel[0], channel[1]}) {
      if (fd >= 0) ::close(fd);
    }
    run.result = {e == ENOMEM || e == EAGAIN ? RunResult::Outcome::NoMemory : RunResult::Outcome::StartFailed, 0};
    return run;
  }
  if (pid == 0) {
    ::close(report[0]);
    if (channel[1] >= 0) ::fcntl(channel[1], F_SETFD, 0);  // the child's end stays open across exec
    if (::chdir(given.directory.c_str()) != 0) {
      int e = errno;
      (void)!::write(report[1], &e, sizeof e);  // without it the exit code 127 still tells
      ::_exit(127);
    }
    ::execve(path.c_str(), argv, envp.data());
    int e = errno;
    (void)!::write(report[1], &e, sizeof e);  // without it the exit code 127 still tells
    ::_exit(127);
  }
  ::close(report[1]);
  if (channel[1] >= 0) ::close(channel[1]);
  int exec_errno = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &exec_errno, sizeof exec_errno);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (channel[0] >= 0) {
    run.handed_back = decode_hand_over(receive_all(channel[0]));
    ::close(channel[0]);
  }
  if (n == static_cast<ssize_t>(sizeof exec_errno)) {
    run.handed_back.reset();
    if (exec_errno == ENOENT) run.result = {RunResult::Outcome::NotFound, 0};
    else if (exec_errno == ENOMEM || exec_errno == E2BIG) run.result = {RunResult::Outcome::NoMemory, 0};
    else run.result = {RunResult::Outcome::StartFailed, 0};
    return run;
  }
  if (WIFEXITED(status)) {
    run.result = {RunResult::Outcome::Exited, static_cast<std::uint8_t>(WEXITSTATUS(status))};
  } else {
    // A child that died of a signal is a fault the launcher reports.
    run.result = {RunResult::Outcome::Exited, 9};
    run.handed_back.reset();
  }
  return run;
}

void exec_shell_command(const std::string& command, const std::string& directory) {
  (void)!::chdir(directory.c_str());  // the command runs where it can; it names its own errors
  // The return command is the user's own setting: starting it in our place is the job.
  ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
}

}  // namespace qs

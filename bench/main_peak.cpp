// qs_peak: runs a command and writes its wall time and peak resident memory to a file, for
// bench/run. The peak must come from a process that did not inherit bench/run's own memory: a
// forked child's ru_maxrss starts at its parent's resident size, so the command is started from
// this small program rather than from the Python runner.
//
//   qs_peak OUTFILE COMMAND [ARGS...]   writes "<microseconds> <peak KiB>", exits as the command
//
// A SIGTERM or SIGHUP sent to the whole process group (how bench/run ends a program it started
// on a pseudo-terminal) ends the command but not this program, which still writes the figures.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("Usage: qs_peak OUTFILE COMMAND [ARGS...]\n", stderr);
    return 2;
  }
  struct sigaction outlive {};
  outlive.sa_handler = [](int) {};  // a caught signal goes back to its default in the command
  ::sigaction(SIGTERM, &outlive, nullptr);
  ::sigaction(SIGHUP, &outlive, nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    ::execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  pid_t got;
  do got = ::wait4(pid, &status, 0, &usage);
  while (got < 0 && errno == EINTR);
  if (got != pid) return 126;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  if (std::FILE* f = std::fopen(argv[1], "w")) {
    std::fprintf(f, "%lld %ld\n", static_cast<long long>(us), usage.ru_maxrss);
    std::fclose(f);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

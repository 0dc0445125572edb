#include "platform/scratch_names.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace qs {
namespace {

// A few at a time are made (one new version, a PDF); a fixed table keeps the handler to plain
// memory.
constexpr int kSlots = 16;
struct Noted {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
Noted noted[kSlots];

void on_signal(int sig) {
  remove_noted_scratch_files();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

void note_scratch_file(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  for (Noted& n : noted) {
    if (n.used && path == n.path) return;  // named again: still the one file
  }
  for (Noted& n : noted) {
    if (n.used) continue;
    std::memcpy(n.path, path.c_str(), path.size() + 1);
    n.used = 1;
    return;
  }
}

void forget_scratch_file(const std::string& path) {
  for (Noted& n : noted) {
    if (n.used && path == n.path) {
      n.used = 0;
      return;
    }
  }
}

void remove_noted_scratch_files() {
  for (Noted& n : noted) {
    if (n.used) (void)::unlink(n.path);
  }
}

void remove_scratch_files_on_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction old {};
    // A signal the caller ignores (nohup) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}

}  // namespace qs

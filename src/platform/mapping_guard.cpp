#include "platform/mapping_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace qs::mapping_guard {
namespace {

// A fixed table, so that the handler only reads atomics: a mapping is published by its length
// first and its start last, and withdrawn by its start first.
struct Watched {
  std::atomic<std::uintptr_t> start{0};
  std::atomic<std::size_t> size{0};
  std::atomic<bool> cut{false};
};
constexpr int kWatched = 64;
Watched table[kWatched];
std::uintptr_t page_size = 4096;
struct sigaction before {};
std::once_flag installed;

void pass_on(int sig, siginfo_t* info, void* context) {
  if (before.sa_flags & SA_SIGINFO) {
    if (before.sa_sigaction) {
      before.sa_sigaction(sig, info, context);
      return;
    }
  } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(sig);
    return;
  }
  // The default: end as the kernel would have ended the program.
  ::signal(SIGBUS, SIG_DFL);
  ::raise(SIGBUS);
}

void on_bus(int sig, siginfo_t* info, void* context) {
  const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Watched& w : table) {
    const std::uintptr_t start = w.start.load(std::memory_order_acquire);
    if (start == 0) continue;
    const std::size_t size = w.size.load(std::memory_order_relaxed);
    if (addr < start || addr >= start + size) continue;
    // Every page from the faulting one on lies past the file's new end: zeros take their place
    // and the read that faulted is made again on them.
    const std::uintptr_t from = addr & ~(page_size - 1);
    void* p = ::mmap(reinterpret_cast<void*>(from), start + size - from, PROT_READ,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED) break;
    w.cut.store(true, std::memory_order_release);
    return;
  }
  pass_on(sig, info, context);
}

void install() {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0) page_size = static_cast<std::uintptr_t>(page);
  struct sigaction sa {};
  sa.sa_sigaction = on_bus;
  sa.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGBUS, &sa, &before);
}

}  // namespace

bool watch(const void* at, std::size_t n) {
  std::call_once(installed, install);
  const auto start = reinterpret_cast<std::uintptr_t>(at);
  for (Watched& w : table) {
    std::uintptr_t free = 0;
    if (w.start.load(std::memory_order_relaxed) != 0) continue;
    // Claimed with a placeholder start that matches no address, then published.
    if (!w.start.compare_exchange_strong(free, 1, std::memory_order_acq_rel)) continue;
    w.cut.store(false, std::memory_order_relaxed);
    w.size.store(n, std::memory_order_relaxed);
    w.start.store(start, std::memory_order_release);
    return true;
  }
  return false;
}

void forget(const void* at) {
  const auto start = reinterpret_cast<std::uintptr_t>(at);
  for (Watched& w : table) {
    if (w.start.load(std::memory_order_acquire) == start) {
      w.start.store(0, std::memory_order_release);
      return;
    }
  }
}

bool cut(const void* at) {
  const auto start = reinterpret_cast<std::uintptr_t>(at);
  for (Watched& w : table) {
    if (w.start.load(std::memory_order_acquire) == start) return w.cut.load(std::memory_order_acquire);
  }
  return false;
}

}  // namespace qs::mapping_guard

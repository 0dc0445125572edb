// Two at once: real processes on one data directory. While one holds the data lock the others
// say the files are in use and wait; nothing they do to the files is lost; ESC leaves; a holder
// that is killed lets the lock go.
#include "cardstore/data_lock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "figures.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"
#include "ui/screen_unit.h"

namespace qs::reliability {
namespace {

const std::string kProbe = std::string(QUILLSET_TEST_BIN_DIR) + "/qs_test_lock_probe";

// A probe process with its stdout read line by line.
struct Probe {
  pid_t pid = -1;
  int out = -1;
  std::string seen;

  Probe(const std::string& dir, const std::string& keys, int rounds, int hold_ms) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      std::string r = std::to_string(rounds), h = std::to_string(hold_ms);
      ::execl(kProbe.c_str(), kProbe.c_str(), dir.c_str(), keys.c_str(), r.c_str(), h.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    out = fds[0];
  }
  ~Probe() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }
  // Reads until `text` has appeared or ten seconds have passed.
  bool says(const std::string& text) {
    for (int waited = 0; seen.find(text) == std::string::npos && waited < 10000; waited += 50) {
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        char buf[256];
        ssize_t n = ::read(out, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
      }
    }
    return seen.find(text) != std::string::npos;
  }
  int wait_exit() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    char buf[256];
    for (ssize_t n; (n = ::read(out, buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool running() const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }
};

int counter(const test::TempDir& dir) {
  std::ifstream in(dir.file("COUNTER"));
  int n = 0;
  in >> n;
  return n;
}

struct Tally {
  int processes = 0, updates = 0, lost = 0, waited = 0, left = 0, freed_on_kill = 0;
};
Tally tally;

TEST(DataLock, ProgramsStartedTogetherTakeTurnsAndLoseNoUpdate) {
  test::TempDir dir;
  constexpr int kPrograms = 4, kRounds = 150;
  std::vector<std::unique_ptr<Probe>> probes;
  for (int i = 0; i < kPrograms; ++i) probes.push_back(std::make_unique<Probe>(dir.path(), "", kRounds, 50));
  int waited = 0;
  for (auto& p : probes) {
    EXPECT_EQ(p->wait_exit(), 0) << p->seen;
    EXPECT_NE(p->seen.find("done"), std::string::npos) << p->seen;
    if (p->seen.find("waiting: THE FILES ARE IN USE BY ANOTHER QUILLSET PROGRAM.") != std::string::npos) ++waited;
  }
  EXPECT_EQ(counter(dir), kPrograms * kRounds);
  EXPECT_GE(waited, 1);
  tally.processes += kPrograms;
  tally.updates += kPrograms * kRounds;
  tally.lost += kPrograms * kRounds - counter(dir);
  tally.waited += waited;
}

TEST(DataLock, TheSecondWaitsWithTheMessageUntilTheFirstEnds) {
  test::TempDir dir;
  Probe first(dir.path(), "", 10, 400);
  ASSERT_TRUE(first.says("held"));
  Probe second(dir.path(), "", 10, 0);
  ASSERT_TRUE(second.says("waiting: THE FILES ARE IN USE BY ANOTHER QUILLSET PROGRAM."));
  EXPECT_TRUE(first.running());
  EXPECT_EQ(second.seen.find("held"), std::string::npos);
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_EQ(second.wait_exit(), 0);
  EXPECT_NE(second.seen.find("held"), std::string::npos);
  EXPECT_EQ(counter(dir), 20);
  tally.processes += 2;
  tally.updates += 20;
  tally.lost += 20 - counter(dir);
  ++tally.waited;
}

TEST(DataLock, EscDuringTheWaitLeavesWithoutTouchingTheFiles) {
  test::TempDir dir;
  Probe first(dir.path(), "", 5, 5000);
  ASSERT_TRUE(first.says("held"));
  Probe second(dir.path(), "{ESC}", 1000, 0);
  EXPECT_EQ(second.wait_exit(), 3);
  EXPECT_NE(second.seen.find("waiting"), std::string::npos) << second.seen;
  EXPECT_NE(second.seen.find("left"), std::string::npos) << second.seen;
  EXPECT_TRUE(first.running());
  EXPECT_EQ(counter(dir), 5);
  tally.processes += 2;
  ++tally.left;
}

TEST(DataLock, AHolderKilledLetsTheLockGo) {
  test::TempDir dir;
  Probe first(dir.path(), "", 0, 60000);
  ASSERT_TRUE(first.says("held"));
  Probe second(dir.path(), "", 3, 0);
  ASSERT_TRUE(second.says("waiting"));
  ::kill(first.pid, SIGKILL);
  EXPECT_EQ(second.wait_exit(), 0);
  EXPECT_NE(second.seen.find("held"), std::string::npos);
  EXPECT_EQ(counter(dir), 3);
  tally.processes += 2;
  ++tally.freed_on_kill;
}

// In one process the lock is the same as in two: a second take on another handle waits.
TEST(DataLock, TakenAtOnceWhenFreeAndTheLockFileStays) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  ui::ScreenUnit s(m);
  {
    cardstore::DataLock lock(s);
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(lock.waited());
    EXPECT_TRUE(test::file_exists(dir.file("QUILLSET.LCK")));
  }
  cardstore::DataLock again(s);
  EXPECT_TRUE(again.held());
  EXPECT_FALSE(again.waited());
}

// The figure of the tests above when they ran in this process (scripts/reliability.sh).
TEST(DataLock, Figure) {
  if (tally.processes == 0) GTEST_SKIP() << "the figure needs the tests above in the same run";
  print_figure("two at once", std::to_string(tally.processes) + " real processes on shared data directories, " +
                                  std::to_string(tally.updates) + " updates, " + std::to_string(tally.lost) +
                                  " lost; " + std::to_string(tally.waited) + " waited with the message, " +
                                  std::to_string(tally.left) + " left on ESC, " + std::to_string(tally.freed_on_kill) +
                                  " lock freed by a killed holder");
}

}  // namespace
}  // namespace qs::reliability

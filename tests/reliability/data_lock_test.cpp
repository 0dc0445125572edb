// Two at once: real processes on one data directory. While one holds the data lock the others
// say the files are in use and wait; nothing they do to the files is lost; ESC leaves; a holder
// that is killed lets the lock go. A probe holds the lock until the test lets it go, so every
// case waits for what the programs say, never for a time.
#include "cardstore/data_lock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/headless_machine.h"
#include "support/temp_dir.h"
#include "ui/directory.h"
#include "ui/directory_prompt.h"
#include "ui/screen_unit.h"

namespace qs::reliability {
namespace {

const std::string kProbe = std::string(QUILLSET_TEST_BIN_DIR) + "/qs_test_lock_probe";

// A probe process with its stdout read line by line.
struct Probe {
  pid_t pid = -1;
  int out = -1;
  std::string seen;

  // `release`: the file in dir whose appearing lets the lock go ("-": held only for the rounds).
  Probe(const std::string& dir, const std::string& keys, int rounds, const std::string& release) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      ::close(fds[1]);
      std::string r = std::to_string(rounds);
      ::execl(kProbe.c_str(), kProbe.c_str(), dir.c_str(), keys.c_str(), r.c_str(), release.c_str(),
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
  // Reads until one of `texts` has appeared, or gives up after a minute (a probe that never
  // says it).
  bool says_any(const std::vector<std::string>& texts) {
    auto found = [&] {
      for (const auto& t : texts)
        if (seen.find(t) != std::string::npos) return true;
      return false;
    };
    for (int waited = 0; !found() && waited < 60000; waited += 50) {
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        char buf[256];
        ssize_t n = ::read(out, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
      }
    }
    return found();
  }
  bool says(const std::string& text) { return says_any({text}); }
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

// Lets the holder go.
void release(const test::TempDir& dir) { test::write_file(dir.file("RELEASE"), "go"); }

const std::string kInUse = "waiting: THE FILES ARE IN USE BY ANOTHER QUILLSET PROGRAM.";

TEST(DataLock, ProgramsStartedTogetherTakeTurnsAndLoseNoUpdate) {
  test::TempDir dir;
  constexpr int kPrograms = 4, kRounds = 150;
  std::vector<std::unique_ptr<Probe>> probes;
  for (int i = 0; i < kPrograms; ++i) probes.push_back(std::make_unique<Probe>(dir.path(), "", kRounds, "RELEASE"));
  // One holds the lock until released; until then every other one says it waits.
  int holders = 0, waiting = 0;
  for (auto& p : probes) {
    ASSERT_TRUE(p->says_any({"held", "waiting"})) << p->seen;
    if (p->seen.find("held") != std::string::npos) ++holders;
    if (p->seen.find(kInUse) != std::string::npos) ++waiting;
  }
  EXPECT_EQ(holders, 1);
  EXPECT_EQ(waiting, kPrograms - 1);
  release(dir);
  for (auto& p : probes) {
    EXPECT_EQ(p->wait_exit(), 0) << p->seen;
    EXPECT_NE(p->seen.find("done"), std::string::npos) << p->seen;
  }
  EXPECT_EQ(counter(dir), kPrograms * kRounds);
}

TEST(DataLock, TheSecondWaitsWithTheMessageUntilTheFirstEnds) {
  test::TempDir dir;
  Probe first(dir.path(), "", 10, "RELEASE");
  ASSERT_TRUE(first.says("counted"));
  Probe second(dir.path(), "", 10, "-");
  ASSERT_TRUE(second.says(kInUse));
  EXPECT_TRUE(first.running());
  EXPECT_EQ(second.seen.find("held"), std::string::npos);
  release(dir);
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_EQ(second.wait_exit(), 0);
  EXPECT_NE(second.seen.find("held"), std::string::npos);
  EXPECT_EQ(counter(dir), 20);
}

TEST(DataLock, EscDuringTheWaitLeavesWithoutTouchingTheFiles) {
  test::TempDir dir;
  Probe first(dir.path(), "", 5, "RELEASE");
  ASSERT_TRUE(first.says("counted"));
  Probe second(dir.path(), "{ESC}", 1000, "-");
  EXPECT_EQ(second.wait_exit(), 3);
  EXPECT_NE(second.seen.find("waiting"), std::string::npos) << second.seen;
  EXPECT_NE(second.seen.find("left"), std::string::npos) << second.seen;
  EXPECT_TRUE(first.running());
  EXPECT_EQ(counter(dir), 5);
  release(dir);
  EXPECT_EQ(first.wait_exit(), 0);
}

TEST(DataLock, AHolderKilledLetsTheLockGo) {
  test::TempDir dir;
  Probe first(dir.path(), "", 0, "RELEASE");
  ASSERT_TRUE(first.says("held"));
  Probe second(dir.path(), "", 3, "-");
  ASSERT_TRUE(second.says("waiting"));
  ::kill(first.pid, SIGKILL);
  EXPECT_EQ(second.wait_exit(), 0);
  EXPECT_NE(second.seen.find("held"), std::string::npos);
  EXPECT_EQ(counter(dir), 3);
}

// A program's machine that lets the other program go once the files-in-use message shows.
struct ReleasingMachine : HeadlessMachine {
  ReleasingMachine(const std::string& dir, const test::TempDir& other) : HeadlessMachine(dir), other_(other) {}
  void present() override {
    HeadlessMachine::present();
    if (row(1).find("IN USE") != std::string::npos) {
      saw_message = true;
      if (let_go) release(other_);
    }
  }
  bool saw_message = false;
  bool let_go = true;

 private:
  const test::TempDir& other_;
};

// A change of directory takes the new directory's lock, waiting with the message while another
// program has it, and lets the old one go; ESC during that wait takes the change back and keeps
// the old lock.
TEST(DataLock, FollowsTheDirectoryAndEscTakesTheChangeBack) {
  for (bool esc : {false, true}) {
    test::TempDir home, other;
    Probe holder(other.path(), "", 1, "RELEASE");
    ASSERT_TRUE(holder.says("counted"));
    ReleasingMachine m(home.path(), other);
    m.set_idle_limit_seconds(1000000);
    m.let_go = !esc;
    ui::Dialogue d(m);
    cardstore::DataLock lock(m.disk(), d.screen());
    ASSERT_TRUE(lock.held());
    ui::DirectoryFollower follow(d, [&lock](bool& waited) { return lock.follow_directory(waited); });
    m.type(other.path() + "{ENTER}" + (esc ? "{ESC}" : ""));
    ui::change_directory_prompt(d);
    EXPECT_TRUE(m.saw_message) << esc;
    EXPECT_EQ(m.disk().current_directory(), esc ? home.path() : other.path()) << esc;
    // Whose lock this program holds shows in who has to wait now.
    const test::TempDir& held = esc ? home : other;
    const test::TempDir& free = esc ? other : home;
    if (esc) release(other);
    EXPECT_EQ(holder.wait_exit(), 0);
    Probe on_free(free.path(), "", 1, "-");
    EXPECT_TRUE(on_free.says("held")) << on_free.seen;
    EXPECT_EQ(on_free.seen.find("waiting"), std::string::npos) << esc;
    EXPECT_EQ(on_free.wait_exit(), 0);
    Probe on_held(held.path(), "{ESC}", 1, "-");
    EXPECT_EQ(on_held.wait_exit(), 3) << on_held.seen;
    EXPECT_NE(on_held.seen.find(kInUse), std::string::npos) << esc;
  }
}

// In one process the lock is the same as in two: a second take on another handle waits.
TEST(DataLock, TakenAtOnceWhenFreeAndTheLockFileStays) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  ui::ScreenUnit s(m);
  {
    cardstore::DataLock lock(m.disk(), s);
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(lock.waited());
    EXPECT_TRUE(test::file_exists(dir.file("QUILLSET.LCK")));
  }
  cardstore::DataLock again(m.disk(), s);
  EXPECT_TRUE(again.held());
  EXPECT_FALSE(again.waited());
}


// A lock file planted as a link, to a file or to nothing: the link is not followed, nothing is
// made or changed where it leads.
TEST(DataLock, ALinkAtTheLockFileIsNotFollowed) {
  for (bool dangling : {true, false}) {
    test::TempDir dir, outside;
    const std::string victim = outside.file("victim");
    if (!dangling) test::write_file(victim, "keep me");
    ASSERT_EQ(::symlink(victim.c_str(), dir.file("QUILLSET.LCK").c_str()), 0);
    HeadlessMachine m(dir.path());
    ui::ScreenUnit s(m);
    cardstore::DataLock lock(m.disk(), s);
    EXPECT_EQ(test::file_exists(victim), !dangling) << "dangling " << dangling;
    if (!dangling) {
      auto bytes = test::read_file(victim);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "keep me");
    }
  }
}

}  // namespace
}  // namespace qs::reliability

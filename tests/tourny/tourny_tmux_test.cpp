// A whole run of the real tourny executable in a terminal (tmux on a socket of its own): from the
// title screen through the questions to tourny.sch on disk and "Quit for sure? (Y/N) ".
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class Tmux {
 public:
  Tmux() : socket_("qs-tourny-test-" + std::to_string(::getpid())) {}
  ~Tmux() { sh("kill-server"); }
  int sh(const std::string& args) {
    return std::system(("tmux -f /dev/null -L " + socket_ + " " + args + " >/dev/null 2>&1").c_str());
  }
  std::string capture() {
    std::string out;
    FILE* p = ::popen(("tmux -L " + socket_ + " capture-pane -p 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
    return out;
  }
  // Waits (at most about ten seconds) until the pane shows the text.
  bool wait_for(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool wait_gone() {
    for (int i = 0; i < 200; ++i) {
      if (sh("has-session") != 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void keys(const std::string& k) { sh("send-keys " + k); }

 private:
  std::string socket_;
};

TEST(TournyTerminal, WholeRunToDisk) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  Tmux t;
  const std::string exe = std::string(QUILLSET_BIN_DIR) + "/tourny";
  ASSERT_EQ(t.sh("new-session -d -x 80 -y 25 -c " + quoted(dir.path()) + " " +
                 quoted("env -u QUILLSET_RETURN " + exe)),
            0);
  ASSERT_TRUE(t.wait_for("Do you need instructions? (Y/N)")) << t.capture();
  ASSERT_TRUE(t.capture().find("T O U R N Y") != std::string::npos);
  t.keys("n");
  ASSERT_TRUE(t.wait_for("How many sites will you be using?")) << t.capture();
  t.keys("2 Enter");
  ASSERT_TRUE(t.wait_for("#  1 : _")) << t.capture();
  const char* names[] = {"Ann", "Bob", "Cy", "Dee", "Eve"};
  for (int k = 0; k < 5; ++k) {
    t.keys(std::string(names[k]) + " Enter");
    ASSERT_TRUE(t.wait_for("#  " + std::to_string(k + 2) + " : _")) << t.capture();
  }
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Print a Double Round Robin? (Y/N) _")) << t.capture();
  t.keys("n Enter");
  ASSERT_TRUE(t.wait_for("Print to screen, printer, or disk (S,P,D)? _")) << t.capture();
  t.keys("d Enter");
  ASSERT_TRUE(t.wait_for("Want to make another schedule? (Y/N)")) << t.capture();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("Quit for sure? (Y/N)")) << t.capture();
  t.keys("y");
  EXPECT_TRUE(t.wait_gone());

  const auto got = qs::test::read_file(dir.file("tourny.sch"));
  const auto want = qs::test::read_file(std::string(QUILLSET_SOURCE_DIR) + "/tests/tourny/fixtures/n5_s2_single.sch");
  EXPECT_EQ(got, want);
}

}  // namespace

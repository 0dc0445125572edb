// The panel in a real terminal: qsetmenu runs in tmux, and the chosen cell must show green on a
// colour terminal and in reverse video with NO_COLOR set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace {

std::string run_output(const std::string& cmd) {
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

class TmuxSession {
 public:
  TmuxSession(const std::string& dir, const std::string& env)
      : name_("qs_panel_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++)) {
    std::string cmd = "cd '" + dir + "' && tmux new-session -d -s " + name_ +
                      " -x 80 -y 25 \"env " + env + " TERM=xterm-256color " QUILLSET_BIN_DIR "/qsetmenu; sleep 30\"";
    started_ = std::system(cmd.c_str()) == 0;
  }
  ~TmuxSession() { std::system(("tmux kill-session -t " + name_ + " 2>/dev/null").c_str()); }
  bool started() const { return started_; }
  std::string capture() { return run_output("tmux capture-pane -p -e -t " + name_); }
  void keys(const std::string& k) { std::system(("tmux send-keys -t " + name_ + " " + k).c_str()); }
  // Waits until the screen shows `text` right after `sgr` (a colour or video sequence).
  bool wait_for(const std::string& sgr_then_text) {
    for (int i = 0; i < 50; ++i) {
      if (capture().find(sgr_then_text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  static inline int counter_ = 0;
  std::string name_;
  bool started_ = false;
};

bool have_tmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

TEST(PanelTerminal, ChosenCellIsGreenOnColourAndReverseWithNoColor) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  {
    TmuxSession colour(dir.path(), "-u NO_COLOR -u QUILLSET_DISPLAY");
    ASSERT_TRUE(colour.started());
    EXPECT_TRUE(colour.wait_for("\x1b[32m    USE    ")) << colour.capture();
    colour.keys("Up");
    EXPECT_TRUE(colour.wait_for("\x1b[32m      ADD NEW DATA      ")) << colour.capture();
  }
  {
    TmuxSession mono(dir.path(), "NO_COLOR=1");
    ASSERT_TRUE(mono.started());
    EXPECT_TRUE(mono.wait_for("\x1b[7m    USE    ")) << mono.capture();
  }
}

}  // namespace

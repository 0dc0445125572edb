// The tmux helper of the terminal tests, on plain shell commands: the exit status it reads back
// is the program's own, and a program a signal ended is not taken for one that ended well.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace qs::test {
namespace {

TEST(TmuxSessionTerminal, WaitExitTellsTheStatusOrTheSignal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* command;
    int status;
  } cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"kill -TERM $$", 128 + 15},
      {"kill -KILL $$", 128 + 9},
  };
  TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    TmuxSession t("wait-exit-" + std::to_string(++n));  // a server of its own for each
    ASSERT_TRUE(t.start(dir.path(), {"sh", "-c", c.command}, {})) << c.command;
    EXPECT_EQ(t.wait_exit(), c.status) << c.command;
  }
}

TEST(TmuxSessionTerminal, WaitExitGivesUpOnAProgramStillRunning) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  TmuxSession t("still-running");
  ASSERT_TRUE(t.start(dir.path(), {"sh", "-c", "read line"}, {}));
  EXPECT_EQ(t.wait_exit(0.3), -1);
}

}  // namespace
}  // namespace qs::test

// The panel in a real terminal: qsetmenu runs in tmux, and the chosen cell must show green on a
// colour terminal and in reverse video with NO_COLOR set.
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace {

// qsetmenu on a 256-colour terminal, `env` the environment settings changed for it.
bool start_panel(qs::test::TmuxSession& t, const std::string& dir, const std::string& env) {
  return t.run(dir, "env " + env + " TERM=xterm-256color " QUILLSET_BIN_DIR "/qsetmenu; sleep 30");
}

TEST(PanelTerminal, ChosenCellIsGreenOnColourAndReverseWithNoColor) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  {
    qs::test::TmuxSession colour("panel-colour");
    ASSERT_TRUE(start_panel(colour, dir.path(), "-u NO_COLOR -u QUILLSET_DISPLAY"));
    EXPECT_TRUE(colour.wait_for_styled("\x1b[32m    USE    ")) << colour.styled_screen();
    colour.keys("Up");
    EXPECT_TRUE(colour.wait_for_styled("\x1b[32m      ADD NEW DATA      ")) << colour.styled_screen();
  }
  {
    qs::test::TmuxSession mono("panel-mono");
    ASSERT_TRUE(start_panel(mono, dir.path(), "NO_COLOR=1"));
    EXPECT_TRUE(mono.wait_for_styled("\x1b[7m    USE    ")) << mono.styled_screen();
  }
}

// The directory listing of ALT+F7 and F9 in a real terminal: a UTF-8 file name shows as ls
// shows it, the lock file is left out, and ESC gives the panel back whole.
TEST(PanelTerminal, DirectoryListingShowsNamesAsLsDoesAndLeavesThePanelWhole) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  qs::test::write_file(dir.file("caf\xC3\xA9.txt"), "x");
  qs::test::write_file(dir.file("QUILLSET.LCK"), "");
  qs::test::TmuxSession t("panel-listing");
  ASSERT_TRUE(start_panel(t, dir.path(), "-u NO_COLOR -u QUILLSET_DISPLAY"));
  ASSERT_TRUE(t.wait_for("ALT+F7-Change directory")) << t.dump();
  t.keys("M-F7");
  ASSERT_TRUE(t.wait_for("Directory: ")) << t.dump();
  t.keys("F9");
  ASSERT_TRUE(t.wait_for("caf\xC3\xA9.txt")) << t.dump();
  EXPECT_EQ(t.screen().find("QUILLSET.LCK"), std::string::npos) << t.dump();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("caf\xC3\xA9.txt", 15, false)) << t.dump();
  EXPECT_TRUE(t.wait_for_at(24, 12, "ALT+F7-Change directory")) << t.dump();
  EXPECT_TRUE(t.wait_for_at(12, 12, "\xE2\x95\x91        PRINTING        \xE2\x95\x91")) << t.dump();
}

}  // namespace

// SAVE in a real terminal (tmux on a socket of its own) into a directory the user may not
// write: the qsettype executable says so ("ACCESS DENIED", "FILE NOT CHANGED") and creates
// nothing; after a key it asks for the name again, and once the directory may be written the
// same name saves the letter. CI runs as root, whom no directory refuses,
// so the program runs as the user nobody through setpriv there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace qs::typewriter {
namespace {

namespace fs = std::filesystem;

TEST(SaveTerminal, ADirectoryThatMayNotBeWrittenSaysWhyAndTheNameIsAskedAgain) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const bool root = ::geteuid() == 0;
  if (root && std::system("command -v setpriv >/dev/null 2>&1") != 0) GTEST_SKIP() << "setpriv is not installed";
  qs::test::TempDir dir;
  // Readable and searchable for everyone, writable by nobody but its owner: a non-root user
  // may not write it, and as root the program runs as the user nobody.
  fs::permissions(dir.path(), root ? fs::perms(0755) : fs::perms(0555));
  std::vector<std::string> argv;
  if (root) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  argv.push_back(std::string(QUILLSET_BIN_DIR) + "/qsettype");

  qs::test::TmuxSession t("typewriter-save");
  t.pause_after_keys(std::chrono::milliseconds(60));
  ASSERT_TRUE(t.start(dir.path(), argv, {{"QUILLSET_SOUND", "off"}}));
  ASSERT_TRUE(t.wait_for("MARGINS:")) << t.screen();
  t.text("Dear member,");
  t.keys("Enter");
  t.keys("F9");
  ASSERT_TRUE(t.wait_for("F1-Save work to Disk.")) << t.screen();
  t.keys("F1");
  ASSERT_TRUE(t.wait_for("Name of Save File:")) << t.screen();
  t.text("LETTER");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("ACCESS DENIED-FILE OR DIRECTORY IS READ-ONLY")) << t.screen();
  ASSERT_TRUE(t.wait_for("FILE NOT CHANGED: LETTER")) << t.screen();
  EXPECT_TRUE(fs::is_empty(dir.path()));

  fs::permissions(dir.path(), fs::perms(0777));
  t.keys("Space");
  ASSERT_TRUE(t.wait_for("ACCESS DENIED", 15, false)) << t.screen();
  ASSERT_TRUE(t.wait_for("Name of Save File:")) << t.screen();
  t.keys("Enter");
  for (int i = 0; i < 300 && !fs::exists(dir.file("LETTER")); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(t.wait_for("MARGINS:")) << t.screen();
  const auto saved = qs::test::read_file(dir.file("LETTER"));
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 14), "Dear member,\r\n");
  EXPECT_FALSE(fs::exists(dir.file("QSETTYPE.$$$")));

  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("PLEASE CONFIRM-EXIT TYPEWRITER?")) << t.screen();
  t.text("y");
  EXPECT_EQ(t.wait_exit(), 0) << t.screen();
}

}  // namespace
}  // namespace qs::typewriter

// A whole run of the real tourny executable in a terminal (tmux on a socket of its own): from the
// title screen through the questions to tourny.sch on disk and "Quit for sure? (Y/N) ".
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace {

TEST(TournyTerminal, WholeRunToDisk) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  qs::test::TmuxSession t("tourny-test");
  const std::string exe = std::string(QUILLSET_BIN_DIR) + "/tourny";
  ASSERT_TRUE(t.run(dir.path(), "env -u QUILLSET_RETURN " + exe));
  ASSERT_TRUE(t.wait_for("Do you need instructions? (Y/N)")) << t.screen();
  ASSERT_TRUE(t.screen().find("T O U R N Y") != std::string::npos);
  t.keys("n");
  ASSERT_TRUE(t.wait_for("How many sites will you be using?")) << t.screen();
  t.keys("2 Enter");
  ASSERT_TRUE(t.wait_for("#  1 : _")) << t.screen();
  const char* names[] = {"Ann", "Bob", "Cy", "Dee", "Eve"};
  for (int k = 0; k < 5; ++k) {
    t.keys(std::string(names[k]) + " Enter");
    ASSERT_TRUE(t.wait_for("#  " + std::to_string(k + 2) + " : _")) << t.screen();
  }
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Print a Double Round Robin? (Y/N) _")) << t.screen();
  t.keys("n Enter");
  ASSERT_TRUE(t.wait_for("Print to screen, printer, or disk (S,P,D)? _")) << t.screen();
  t.keys("d Enter");
  ASSERT_TRUE(t.wait_for("Want to make another schedule? (Y/N)")) << t.screen();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("Quit for sure? (Y/N)")) << t.screen();
  t.keys("y");
  EXPECT_TRUE(t.wait_gone());

  const auto got = qs::test::read_file(dir.file("tourny.sch"));
  const auto want = qs::test::read_file(std::string(QUILLSET_SOURCE_DIR) + "/tests/tourny/fixtures/n5_s2_single.sch");
  EXPECT_EQ(got, want);
}

}  // namespace

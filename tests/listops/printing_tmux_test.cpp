// PRINTING in a real terminal (tmux on a socket of its own): the qsetlist executable started with
// chain code 3 prints labels 3-ACROSS and a form letter from a document file to the printer file
// PRINTER.PRN, and the bytes are those the rules give.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "list_fixtures.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace qs::listops {
namespace {

std::string line(std::size_t len, const std::string& a, const std::string& b = "", const std::string& c = "") {
  std::string l(len, ' ');
  l.replace(1, a.size(), a);
  if (!b.empty()) l.replace(37, b.size(), b);
  if (!c.empty()) l.replace(73, c.size(), c);
  return l + "\r\n";
}

TEST(PrintingTerminal, LabelsAndAFormLetterToThePrinterFile) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  test::write_card_file(dir.file("ZIP6060.CFD"), test::numbered_cards(62701, 4));
  qs::test::write_file(dir.file("LETTER"), std::string("Dear [Lastname],\r\n\x1A"));
  qs::test::TmuxSession t("printing-test");
  t.pause_after_keys(std::chrono::milliseconds(60));
  const std::string exe = std::string(QUILLSET_BIN_DIR) + "/qsetlist";
  ASSERT_TRUE(t.run(dir.path(), "env -u QUILLSET_PRINTER TERM=xterm " + exe + " 3"));
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.screen();
  t.keys("Enter");  // LABELS
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.screen();
  t.keys("Enter");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.screen();
  t.keys("Enter");
  t.keys("End");
  ASSERT_TRUE(t.wait_for("WIDTH")) << t.screen();
  t.keys("Down");
  t.keys("Down");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("PRINTER OPTION COMMANDS?")) << t.screen();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.screen();
  t.keys("Down");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("REVIEW/CHANGE FILES")) << t.screen();

  // PRINTING again from the panel: FORM LETTER from the file LETTER.
  t.keys("Left");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.screen();
  t.keys("Down");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("TEXT FILE:")) << t.screen();
  t.keys("LETTER Enter");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.screen();
  t.keys("Enter");
  t.keys("Enter");
  t.keys("Enter");
  t.keys("End");
  ASSERT_TRUE(t.wait_for("LEFT MARGIN")) << t.screen();
  t.keys("0 Enter");
  t.keys("Enter");
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.screen();
  t.keys("Down");  // the documents have their own settings: ALL SELECTED
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("REVIEW/CHANGE FILES")) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("EXIT QUILLSET?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.wait_gone());

  const std::string blank108 = line(108, "");
  const std::string labels =
      "\r\n" + blank108 + line(108, "Ann Card0", "Ann Card1", "Ann Card2") +
      line(108, "1 Main St", "1 Main St", "1 Main St") +
      line(108, "Springfield, IL 62701", "Springfield, IL 62702", "Springfield, IL 62703") + blank108 + "\r\n" +
      line(36, "") + line(36, "Ann Card3") + line(36, "1 Main St") + line(36, "Springfield, IL 62704") + line(36, "");
  const std::string letters = "Dear Card0,\r\n\rDear Card1,\r\n\rDear Card2,\r\n\rDear Card3,\r\n\r\x0C";
  const auto got = qs::test::read_file(dir.file("PRINTER.PRN"));
  EXPECT_EQ(std::string(got.begin(), got.end()), labels + letters);
}

}  // namespace
}  // namespace qs::listops

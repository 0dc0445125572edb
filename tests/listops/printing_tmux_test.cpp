// PRINTING in a real terminal (tmux on a socket of its own): the qsetlist executable started with
// chain code 3 prints labels 3-ACROSS and a form letter from a document file to the printer file
// PRINTER.PRN, and the bytes are those the rules give; a PROOF row is in the printer file (in
// UTF-8 when asked) while the settings wait for the user; a printer that takes nothing shows
// PRINTER ERROR and its labels are not counted.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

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

// LABELS, every card, the WIDTH chosen with `width` (key names), no option commands, up to the
// print control.
void labels_to_print_control(qs::test::TmuxSession& t, const std::string& width = "Enter") {
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.screen();
  t.keys("Enter");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.screen();
  t.keys("Enter");
  t.keys("End");
  ASSERT_TRUE(t.wait_for("WIDTH")) << t.screen();
  std::istringstream names(width);
  for (std::string name; names >> name;) t.keys(name);
  ASSERT_TRUE(t.wait_for("PRINTER OPTION COMMANDS?")) << t.screen();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.screen();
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
  labels_to_print_control(t, "Down Down Enter");  // 3-ACROSS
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

// Waits until the file holds at least `size` bytes (or the time is up), then reads it.
std::string file_when(const std::string& path, std::size_t size, double seconds = 15) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::vector<std::uint8_t> b;
  for (;;) {
    b = qs::test::file_exists(path) ? qs::test::read_file(path) : std::vector<std::uint8_t>{};
    if (b.size() >= size || std::chrono::steady_clock::now() > until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::string(b.begin(), b.end());
}

TEST(PrintingTerminal, AProofRowIsInThePrinterFileWhileTheSettingsWait) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  test::write_card_file(dir.file("ZIP8080.CFD"),
                        {test::make_card({.zip = "80010-0000", .last = "Lee", .city = "Z\x81rich", .state = ""}),
                         test::make_card({.zip = "80020-0000", .last = "Kim", .city = "Bern", .state = ""})});
  qs::test::TmuxSession t("printing-proof");
  t.pause_after_keys(std::chrono::milliseconds(60));
  const std::string exe = std::string(QUILLSET_BIN_DIR) + "/qsetlist";
  ASSERT_TRUE(t.run(dir.path(), "QUILLSET_PRINTER=" + dir.file("out.prn") + " QUILLSET_PRINTER_CHARSET=utf-8 TERM=xterm " +
                                    exe + " 3"));
  labels_to_print_control(t);
  t.keys("Enter");  // PROOF: one row, then the print control again
  // The proof row, its city in UTF-8, stands in the printer file before any further key.
  std::string want = "\r\n" + line(36, "") + line(36, "Ann Lee") + line(36, "1 Main St");
  want += " Z\xC3\xBCrich, 80010" + std::string(36 - 14, ' ') + "\r\n" + line(36, "");
  EXPECT_EQ(file_when(dir.file("out.prn"), want.size()), want);
  EXPECT_TRUE(t.wait_for("PRINT CONTROL")) << t.screen();
}

TEST(PrintingTerminal, APrinterThatTakesNothingShowsPrinterErrorAndCountsNoLabels) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  test::write_card_file(dir.file("ZIP6060.CFD"), test::numbered_cards(62701, 3));
  qs::test::TmuxSession t("printing-full");
  t.pause_after_keys(std::chrono::milliseconds(60));
  const std::string exe = std::string(QUILLSET_BIN_DIR) + "/qsetlist";
  ASSERT_TRUE(t.run(dir.path(), "QUILLSET_PRINTER=/dev/full TERM=xterm " + exe + " 3"));
  labels_to_print_control(t);
  t.keys("Down");
  t.keys("Enter");  // ALL SELECTED: three labels, fewer bytes than the printer gathers
  ASSERT_TRUE(t.wait_for("PRINTER ERROR")) << t.screen();
  t.keys("Space");  // tries again: still full
  ASSERT_TRUE(t.wait_for("PRINTER ERROR")) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.screen();  // the print menu again, not the panel
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("REVIEW/CHANGE FILES")) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("EXIT QUILLSET?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.wait_gone());
  EXPECT_FALSE(qs::test::file_exists(dir.file("Zipcount.cfs")));
}

// A printer command that fails says why: the last line of its standard error stands below
// PRINTER ERROR, and the program writes it to standard error when it ends; for a command of the
// device printer and for the pdf: printer's.
TEST(PrintingTerminal, APrinterCommandsComplaintStandsBelowPrinterError) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string complaint = "lp: Error - No default destination.";
  const std::string failing = "echo starting >&2; echo '" + complaint + "' >&2; exit 1";
  for (const std::string& printer : {"|" + failing, "pdf:|" + failing}) {
    qs::test::TempDir dir;
    // More labels than a pipe holds: the device printer's writes meet the command's end.
    test::write_card_file(dir.file("ZIP6060.CFD"), test::numbered_cards(62701, 600));
    qs::test::TmuxSession t("printing-complaint");
    t.pause_after_keys(std::chrono::milliseconds(60));
    const std::string exe = std::string(QUILLSET_BIN_DIR) + "/qsetlist";
    ASSERT_TRUE(t.run(dir.path(), "QUILLSET_PRINTER=\"" + printer + "\" TERM=xterm " + exe + " 3 2>" + dir.file("err.txt")));
    labels_to_print_control(t);
    t.keys("Down");
    t.keys("Enter");  // ALL SELECTED
    ASSERT_TRUE(t.wait_for("PRINTER ERROR")) << printer << "\n" << t.screen();
    ASSERT_TRUE(t.wait_for(complaint)) << printer << "\n" << t.screen();
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.screen();
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for("REVIEW/CHANGE FILES")) << t.screen();
    t.keys("Escape");
    ASSERT_TRUE(t.wait_for("EXIT QUILLSET?")) << t.screen();
    t.keys("y");
    ASSERT_TRUE(t.wait_gone());
    const auto err = qs::test::read_file(dir.file("err.txt"));
    EXPECT_NE(std::string(err.begin(), err.end()).find("printer: " + complaint + "\n"), std::string::npos)
        << printer << ": " << std::string(err.begin(), err.end());
  }
}

}  // namespace
}  // namespace qs::listops

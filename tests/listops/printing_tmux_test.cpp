// PRINTING in a real terminal (tmux on a socket of its own): the qsetlist executable started with
// chain code 3 prints labels 3-ACROSS and a form letter from a document file to the printer file
// PRINTER.PRN, and the bytes are those the rules give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "list_fixtures.h"
#include "support/temp_dir.h"

namespace qs::listops {
namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class Tmux {
 public:
  Tmux() : socket_("qs-printing-test-" + std::to_string(::getpid())) {}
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
  void keys(const std::string& k) {
    sh("send-keys " + k);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }

 private:
  std::string socket_;
};

std::string line(std::size_t len, const std::string& a, const std::string& b = "", const std::string& c = "") {
  std::string l(len, ' ');
  l.replace(1, a.size(), a);
  if (!b.empty()) l.replace(37, b.size(), b);
  if (!c.empty()) l.replace(73, c.size(), c);
  return l + "\r\n";
}

TEST(PrintingTerminal, LabelsAndAFormLetterToThePrinterFile) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  qs::test::TempDir dir;
  test::write_card_file(dir.file("ZIP6060.CFD"), test::numbered_cards(62701, 4));
  qs::test::write_file(dir.file("LETTER"), std::string("Dear [Lastname],\r\n\x1A"));
  Tmux t;
  const std::string exe = std::string(QUILLSET_BIN_DIR) + "/qsetlist";
  ASSERT_EQ(t.sh("new-session -d -x 80 -y 25 -c " + quoted(dir.path()) + " " +
                 quoted("env -u QUILLSET_PRINTER TERM=xterm " + exe + " 3")),
            0);
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.capture();
  t.keys("Enter");  // LABELS
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.capture();
  t.keys("Enter");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.capture();
  t.keys("Enter");
  t.keys("End");
  ASSERT_TRUE(t.wait_for("WIDTH")) << t.capture();
  t.keys("Down");
  t.keys("Down");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("PRINTER OPTION COMMANDS?")) << t.capture();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.capture();
  t.keys("Down");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("REVIEW/CHANGE FILES")) << t.capture();

  // PRINTING again from the panel: FORM LETTER from the file LETTER.
  t.keys("Left");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("ZIP REPORT")) << t.capture();
  t.keys("Down");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("TEXT FILE:")) << t.capture();
  t.keys("LETTER Enter");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.capture();
  t.keys("Enter");
  t.keys("Enter");
  t.keys("Enter");
  t.keys("End");
  ASSERT_TRUE(t.wait_for("LEFT MARGIN")) << t.capture();
  t.keys("0 Enter");
  t.keys("Enter");
  t.keys("n");
  ASSERT_TRUE(t.wait_for("PRINT CONTROL")) << t.capture();
  t.keys("Down");  // the documents have their own settings: ALL SELECTED
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("REVIEW/CHANGE FILES")) << t.capture();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("EXIT QUILLSET?")) << t.capture();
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

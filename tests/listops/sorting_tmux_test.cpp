// SORTING through the suite's screens in a real terminal (tmux on a socket of its own): the
// launcher, the title, the main panel, QSETLIST's sort dialogue with the sort-key menu (LAST NAME
// then ZIPCODE), the panel again and the exit; then the generated file is read back in that order
// with that header.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "cardstore/card_compare.h"
#include "cardstore/card_file.h"
#include "cardstore/le_bytes.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace qs::cardstore;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class Tmux {
 public:
  Tmux() : socket_("qs-sorting-test-" + std::to_string(::getpid())) {}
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
  // One key at a time, with a pause that keeps a lone ESC from running into the next key.
  void key(const std::string& k) {
    sh("send-keys " + k);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
  }

 private:
  std::string socket_;
};

TEST(SortingTerminal, LastNameThenZipcodeThroughTheSuite) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const fs::path bin = QUILLSET_BIN_DIR;
  qs::test::TempDir dir;
  const fs::path prog = fs::path(dir.path()) / "prog", data = fs::path(dir.path()) / "data";
  fs::create_directories(prog);
  fs::create_directories(data);
  // The launcher runs its siblings from its own folder; the card editor only has to be there.
  for (const char* p : {"quillset", "qsettitl", "qsetmenu", "qsetlist", "qsetcard"}) {
    if (fs::exists(bin / p)) fs::copy_file(bin / p, prog / p);
  }
  if (!fs::exists(prog / "qsetcard")) {
    qs::test::write_file((prog / "qsetcard").string(), std::string("#!/bin/sh\nexit 0\n"));
    fs::permissions(prog / "qsetcard", fs::perms::owner_all);
  }
  const std::string list = (data / "LIST.CFD").string();
  ASSERT_EQ(std::system(((bin / "gencards").string() + " --seed 3 --count 1500 --file " + quoted(list)).c_str()), 0);

  Tmux t;
  ASSERT_EQ(t.sh("new-session -d -x 80 -y 25 -c " + quoted(data.string()) + " " +
                 quoted("env QUILLSET_SYSDIR=" + std::string(QUILLSET_SOURCE_DIR) + "/data " + (prog / "quillset").string() +
                        "; echo quillset-ended=$?; sleep 30")),
            0);
  ASSERT_TRUE(t.wait_for("Press a key to start QUILL-SET")) << t.capture();
  t.key("Enter");
  ASSERT_TRUE(t.wait_for("Select function to be performed")) << t.capture();
  t.key("Up");
  t.key("Up");
  t.key("Enter");
  ASSERT_TRUE(t.wait_for("FILE TO SORT: TEXTFILE")) << t.capture();
  t.key("-l LIST");
  t.key("Enter");
  ASSERT_TRUE(t.wait_for("USE STANDARD SORT? Y/N")) << t.capture();
  t.key("n");
  ASSERT_TRUE(t.wait_for("Choose this to sort by: Zip code.")) << t.capture();
  for (int i = 0; i < 4; ++i) t.key("Down");
  t.key("Enter");
  for (int i = 0; i < 4; ++i) t.key("Up");
  t.key("Enter");
  ASSERT_TRUE(t.wait_for("ZIPCODE     2")) << t.capture();
  ASSERT_TRUE(t.wait_for("LAST NAME   1")) << t.capture();
  t.key("End");
  ASSERT_TRUE(t.wait_for("Select function to be performed")) << t.capture();
  t.key("Escape");
  ASSERT_TRUE(t.wait_for("PLEASE CONFIRM-EXIT QUILLSET?")) << t.capture();
  t.key("y");
  ASSERT_TRUE(t.wait_for("quillset-ended=0")) << t.capture();

  const SortDescriptor want{{2, 0, 3, 4, 1, 5, 6, 0, 7, 8, 0, 0, 0, 0}};
  std::vector<std::uint8_t> b = qs::test::read_file(list);
  ASSERT_GE(b.size(), kHeaderSize);
  CardFileHeader h;
  std::copy_n(b.begin(), kHeaderSize, h.bytes.begin());
  EXPECT_EQ(h.descriptor(), want);
  EXPECT_EQ(h.kind(), kKindOther);
  std::vector<CardRecord> cards;
  for (std::size_t at = kHeaderSize; at + 2 <= b.size();) {
    std::size_t n = get_u16(b, at);
    at += 2;
    for (std::size_t i = 0; i < n; ++i, at += kCardSize) {
      CardRecord c;
      std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), kCardSize, c.bytes.begin());
      cards.push_back(c);
    }
  }
  EXPECT_GT(cards.size(), 1400u);
  CardOrder order(want);
  for (std::size_t i = 1; i < cards.size(); ++i) {
    ASSERT_NE(compare_keys(cards[i - 1], cards[i], order), CompareResult::BFirst) << "card " << i;
  }
  EXPECT_FALSE(fs::exists(data / "TEMPFILE.CFD"));
}

}  // namespace

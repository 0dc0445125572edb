// SORTING through the suite's screens in a real terminal (tmux on a socket of its own): the
// launcher, the title, the main panel, QSETLIST's sort dialogue with the sort-key menu (LAST NAME
// then ZIPCODE), the panel again and the exit; then the generated file is read back in that order
// with that header.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cardstore/card_compare.h"
#include "cardstore/card_sort.h"
#include "cardstore/card_file.h"
#include "vocabulary/le_bytes.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace qs::cardstore;

std::vector<CardRecord> cards_of(const std::vector<std::uint8_t>& b) {
  std::vector<CardRecord> cards;
  for (std::size_t at = kHeaderSize; at + 2 <= b.size();) {
    std::size_t n = qs::get_u16(b, at);
    at += 2;
    for (std::size_t i = 0; i < n && at + kCardSize <= b.size(); ++i, at += kCardSize) {
      CardRecord c;
      std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), kCardSize, c.bytes.begin());
      cards.push_back(c);
    }
  }
  return cards;
}

TEST(SortingTerminal, LastNameThenZipcodeThroughTheSuite) {
  if (!qs::test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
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
  ASSERT_EQ(std::system(((bin / "gencards").string() + " --seed 3 --count 1500 --file " + qs::test::shell_quoted(list)).c_str()), 0);
  const SortDescriptor want{{2, 0, 3, 4, 1, 5, 6, 0, 7, 8, 0, 0, 0, 0}};
  // What the sort must leave: every card but the earlier copies of a same card, in that order.
  const std::vector<CardRecord> before = cards_of(qs::test::read_file(list));
  std::vector<const CardRecord*> ptrs;
  for (const auto& c : before) ptrs.push_back(&c);
  const std::vector<std::uint32_t> survivors = sorted_survivors(ptrs, want);

  qs::test::TmuxSession t("sorting-test");
  // One key at a time, with a pause that keeps a lone ESC from running into the next key.
  t.pause_after_keys(std::chrono::milliseconds(120));
  ASSERT_TRUE(t.run(data.string(), "env QUILLSET_SYSDIR=" + std::string(QUILLSET_SOURCE_DIR) + "/data " +
                                       (prog / "quillset").string() + "; echo quillset-ended=$?; sleep 30"));
  ASSERT_TRUE(t.wait_for("Press a key to start QUILL-SET")) << t.screen();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Select function to be performed")) << t.screen();
  t.keys("Up");
  t.keys("Up");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("FILE TO SORT: TEXTFILE")) << t.screen();
  t.keys("-l LIST");
  const std::string log = (fs::path(dir.path()) / "pane.log").string();
  ASSERT_TRUE(t.log_output(log));
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("USE STANDARD SORT? Y/N")) << t.screen();
  t.keys("n");
  ASSERT_TRUE(t.wait_for("Choose this to sort by: Zip code.")) << t.screen();
  for (int i = 0; i < 4; ++i) t.keys("Down");
  t.keys("Enter");
  for (int i = 0; i < 4; ++i) t.keys("Up");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("ZIPCODE     2")) << t.screen();
  ASSERT_TRUE(t.wait_for("LAST NAME   1")) << t.screen();
  t.keys("End");
  ASSERT_TRUE(t.wait_for("Select function to be performed")) << t.screen();
  // While the sorted file was written, the card counter stood on the bottom line (the panel
  // has drawn over it since).
  {
    std::vector<std::uint8_t> shown = qs::test::read_file(log);
    std::string text(shown.begin(), shown.end());
    EXPECT_NE(text.find("Card "), std::string::npos);
    EXPECT_NE(text.find(" cards."), std::string::npos);
  }
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for("PLEASE CONFIRM-EXIT QUILLSET?")) << t.screen();
  t.keys("y");
  ASSERT_TRUE(t.wait_for("quillset-ended=0")) << t.screen();

  std::vector<std::uint8_t> b = qs::test::read_file(list);
  ASSERT_GE(b.size(), kHeaderSize);
  CardFileHeader h;
  std::copy_n(b.begin(), kHeaderSize, h.bytes.begin());
  EXPECT_EQ(h.descriptor(), want);
  EXPECT_EQ(h.kind(), kKindOther);
  const std::vector<CardRecord> cards = cards_of(b);
  ASSERT_EQ(cards.size(), survivors.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    ASSERT_EQ(cards[i].bytes, before[survivors[i]].bytes) << "card " << i;
  }
  CardOrder order(want);
  for (std::size_t i = 1; i < cards.size(); ++i) {
    ASSERT_NE(compare_keys(cards[i - 1], cards[i], order), CompareResult::BFirst) << "card " << i;
  }
  EXPECT_FALSE(fs::exists(data / "TEMPFILE.CFD"));
}

}  // namespace

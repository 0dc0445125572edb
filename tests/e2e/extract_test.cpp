// EXTRACT through the quillset launcher in a real terminal, on the demo list's MASTER FILES, into
// a card file that is already there: the question before it is replaced (NO keeps it and asks
// for another name), a selection no card meets changes nothing, and a run that selects cards
// replaces it and says how many went there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "e2e/card_lists.h"
#include "e2e/suite_run.h"

namespace qs::e2e {
namespace {

TEST(ExtractThroughQuillset, AFileOnFileIsReplacedOnlyAfterYesAndNeverByNothing) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SuiteRun s("extract");
  const std::string demo = std::string(QUILLSET_SOURCE_DIR) + "/data/demo";
  for (int d = 0; d <= 9; ++d) {
    const std::string name = "ZIP" + std::to_string(d) + "0" + std::to_string(d) + "0.CFD";
    std::filesystem::copy_file(demo + "/" + name, s.dir.file(name));
  }
  std::filesystem::copy_file(demo + "/ZIP1010.CFD", s.dir.file("TEST.CFD"));
  const auto before = qs::test::read_file(s.dir.file("TEST.CFD"));
  const CardFile threes = read_card_file(s.dir.file("ZIP3030.CFD"));
  ASSERT_TRUE(threes.ok);
  ASSERT_GT(threes.cards.size(), 1u);

  auto& t = s.term;
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(s.to_panel()) << t.dump();
  auto to_destination = [&] {
    s.choose(kToExtractImport);
    if (!t.wait_for("Lets you copy data from a QUILLSET file")) return false;
    t.keys("Enter");
    if (!t.wait_for("FUNCTION COMBINE")) return false;
    t.keys("Down Enter");
    if (!t.wait_for("DESTINATION FILE:")) return false;
    t.text("TEST");
    t.keys("Enter");
    return t.wait_for("TEST.CFD already is on file. Replace it?");
  };
  auto select_zips = [&](const std::string& low, const std::string& high) {
    if (!t.wait_for("RANGE OF ZIPCODES")) return false;
    t.text(low);
    t.keys("Enter");
    t.text(high);
    t.keys("Enter End");
    return true;
  };

  // NO, the answer offered: the name is asked again and the file is as it was.
  ASSERT_TRUE(to_destination()) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("Please enter the name of a QUILLSET file.")) << t.dump();
  t.keys("Escape Escape");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();
  EXPECT_EQ(qs::test::read_file(s.dir.file("TEST.CFD")), before);

  // YES, then a ZIP range no card is in: the message, and still nothing changed.
  ASSERT_TRUE(to_destination()) << t.dump();
  t.keys("y");
  ASSERT_TRUE(t.wait_for("EXTRACT FROM MASTER FILES?")) << t.dump();
  t.keys("y");
  ASSERT_TRUE(select_zips("11111", "11111")) << t.dump();
  ASSERT_TRUE(t.wait_for("NO CARDS MEET SELECTION CRITERIA")) << t.dump();
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();
  EXPECT_EQ(qs::test::read_file(s.dir.file("TEST.CFD")), before);

  // The cards of ZIP3030.CFD: TEST.CFD is replaced by them, and the count says so.
  ASSERT_TRUE(to_destination()) << t.dump();
  t.keys("y");
  ASSERT_TRUE(t.wait_for("EXTRACT FROM MASTER FILES?")) << t.dump();
  t.keys("y");
  ASSERT_TRUE(select_zips("30000", "39999-9999")) << t.dump();
  ASSERT_TRUE(t.wait_for(std::to_string(threes.cards.size()) + " CARDS EXTRACTED TO TEST.CFD")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();
  ASSERT_TRUE(s.leave()) << t.dump();
  const CardFile after = read_card_file(s.dir.file("TEST.CFD"));
  ASSERT_TRUE(after.ok);
  EXPECT_EQ(after.cards, threes.cards);
  EXPECT_FALSE(qs::test::file_exists(s.dir.file("TEMPFILE.CFD")));
}

}  // namespace
}  // namespace qs::e2e

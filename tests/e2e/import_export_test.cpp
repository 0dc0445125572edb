// IMPORT/EXPORT FILES through the quillset launcher in a real terminal, on the shipped demo list:
// EXPORT of the MASTER FILES with EXPTFORM.CFS (found on drive A: without a question), then
// IMPORT of the text file with the shipped import format named alone (found on drive A: after
// the data directory). The text file is the suite's one CSV layout, byte for byte what cfdtool
// dump writes of the same cards; the card files read back, through IMPORT and through cfdtool
// import, hold every card as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "e2e/card_lists.h"
#include "e2e/print_rules.h"
#include "e2e/suite_run.h"
#include "vocabulary/cp437.h"

namespace qs::e2e {
namespace {

// A cfdtool command of the build run in `dir`: its standard output, and whether it succeeded.
bool cfdtool(const std::string& dir, const std::string& args, std::string& out) {
  const std::string cmd = "cd '" + dir + "' && '" QUILLSET_BUILD_DIR "/bin/cfdtool' " + args + " 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return false;
  char buf[4096];
  out.clear();
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  return ::pclose(p) == 0;
}

void expect_same(const Card& got, const Card& want, std::size_t i) {
  const auto fields = [](const Card& c) {
    return std::vector<std::string>{c.title, c.last, c.first, c.middle, c.company, c.street, c.city, c.state, c.comments,
                                    c.zip, c.phone, std::to_string(c.date1), std::to_string(c.date2),
                                    std::to_string(c.update), std::to_string(c.ref)};
  };
  EXPECT_EQ(fields(got), fields(want)) << "card " << i;
}

TEST(ImportExportThroughQuillset, TheDemoListOutAndBackThroughTheShippedFormats) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SuiteRun s("importexport");
  const std::string demo = std::string(QUILLSET_SOURCE_DIR) + "/data/demo";
  for (int d = 0; d <= 9; ++d) {
    const std::string name = "ZIP" + std::to_string(d) + "0" + std::to_string(d) + "0.CFD";
    std::filesystem::copy_file(demo + "/" + name, s.dir.file(name));
  }
  const auto records = read_master_files(s.dir.path());
  ASSERT_GE(records.size(), 200u);
  std::vector<Card> cards;
  bool pc_letters = false;  // names such as Ibáñez, which must come back whole
  for (const auto& r : records) {
    cards.push_back(card_fields(r));
    for (unsigned char ch : cards.back().last + cards.back().first) pc_letters = pc_letters || ch >= 0x80;
  }
  ASSERT_TRUE(pc_letters);

  auto& t = s.term;
  ASSERT_TRUE(s.start());
  ASSERT_TRUE(s.to_panel()) << t.dump();

  // EXPORT to LIST.TXT from the MASTER FILES, every card.
  s.choose(kToExtractImport);
  ASSERT_TRUE(t.wait_for("Lets you copy data from a QUILLSET file")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("FUNCTION IMPORT")) << t.dump();
  t.keys("Down Enter");
  // EXPTFORM.CFS is on drive A:, the installed system directory: nothing is asked.
  ASSERT_TRUE(t.wait_for("DESTINATION FILE: TEXTFILE")) << t.dump();
  t.text("LIST.TXT");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("EXPORT FROM STANDARD FILES?")) << t.dump();
  t.keys("y");
  ASSERT_TRUE(t.wait_for("RANGE OF ZIPCODES")) << t.dump();
  t.keys("Enter Enter");
  ASSERT_TRUE(t.wait_for("SELECTION CONTROL")) << t.dump();
  t.keys("Enter End");
  // The export ends by saying how many cards went where.
  ASSERT_TRUE(t.wait_for(std::to_string(cards.size()) + " CARDS EXPORTED TO LIST.TXT")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();

  // One layout: the export is what cfdtool dump writes of the MASTER FILES.
  std::string dump;
  ASSERT_TRUE(cfdtool(s.dir.path(), "dump --master", dump));
  const auto got = qs::test::read_file(s.dir.file("LIST.TXT"));
  const std::string text(got.begin(), got.end());
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBFtitle,last_name,first_name,")) << text.substr(0, 80);
  EXPECT_EQ(text, dump);

  // IMPORT of LIST.TXT with IMPTFORM.TXT, named alone, into BACK.CFD.
  s.choose(kToExtractImport);
  ASSERT_TRUE(t.wait_for("Lets you copy data from a QUILLSET file")) << t.dump();
  t.keys("Down Enter");
  ASSERT_TRUE(t.wait_for("FUNCTION IMPORT")) << t.dump();
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("FORMAT CONTROL FILE: TEXTFILE")) << t.dump();
  t.text("IMPTFORM.TXT");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("SOURCE FILE: TEXTFILE")) << t.dump();
  t.text("LIST.TXT");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for("DESTINATION FILE: CARDFILE.CFD")) << t.dump();
  t.text("BACK");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(kPanelPrompt)) << t.dump();
  ASSERT_TRUE(s.leave()) << t.dump();

  const CardFile back = read_card_file(s.dir.file("BACK.CFD"));
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.kind, cardstore::kKindOther);
  EXPECT_TRUE(back.descriptor.unsorted());
  ASSERT_EQ(back.cards.size(), cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    expect_same(card_fields(back.cards[i]), cards[i], i);
    EXPECT_EQ(back.cards[i], records[i]) << "card " << i;
  }

  // cfdtool import takes the suite's export back the same.
  std::string ignored;
  ASSERT_TRUE(cfdtool(s.dir.path(), "import LIST.TXT TOOL.CFD", ignored));
  const CardFile tool = read_card_file(s.dir.file("TOOL.CFD"));
  ASSERT_EQ(tool.cards.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(tool.cards[i], records[i]) << "card " << i;
}

}  // namespace
}  // namespace qs::e2e

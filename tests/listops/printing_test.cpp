// PRINTING through QSETLIST itself: the print menu, the selection over the MASTER FILES, the
// settings and the printer bytes, from chain code 3 to the panel and out.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "list_fixtures.h"
#include "listops/qsetlist.h"
#include "vocabulary/chain_exit.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs::listops {
namespace {

// The selection dialogue taken as it stands: the whole ZIP range, ALL ENTRIES.
constexpr const char* kAllCards = "{ENTER}{ENTER}{ENTER}{END}";
// Leaving QSETLIST from its panel.
constexpr const char* kLeave = "{ESC}Y";

struct PrintingTest : ::testing::Test {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path(), std::string(QUILLSET_SOURCE_DIR) + "/data"};

  void SetUp() override {
    m.set_idle_limit_seconds(1);
    // Smith, Ann, 1 Main St, Springfield IL, ZIP 62701 to 62704.
    test::write_card_file(dir.file("ZIP6060.CFD"), test::numbered_cards(62701, 4));
  }
  std::optional<int> run(const std::string& keys) {
    m.type(keys);
    try {
      return run_qsetlist(m, 3);
    } catch (const KeysExhausted&) {
      return std::nullopt;
    }
  }
  std::string printed() { return m.buffer_printer().text(); }
};

std::string line(std::size_t len, const std::string& a, const std::string& b = "", const std::string& c = "") {
  std::string l(len, ' ');
  l.replace(1, a.size(), a);
  if (!b.empty()) l.replace(37, b.size(), b);
  if (!c.empty()) l.replace(73, c.size(), c);
  return l + "\r\n";
}

TEST_F(PrintingTest, LabelsThreeAcrossFromTheMasterFiles) {
  // LABELS, the selection, 3-ACROSS, no option commands, ALL SELECTED; then leave.
  ASSERT_EQ(run(std::string("{ENTER}") + kAllCards + "{DOWN}{DOWN}{ENTER}N{DOWN}{ENTER}" + kLeave), 7);
  const std::string blank108 = line(108, "");
  const std::string expected =
      "\r\n" + blank108 + line(108, "Ann Card0", "Ann Card1", "Ann Card2") +
      line(108, "1 Main St", "1 Main St", "1 Main St") +
      line(108, "Springfield, IL 62701", "Springfield, IL 62702", "Springfield, IL 62703") + blank108 + "\r\n" +
      line(36, "") + line(36, "Ann Card3") + line(36, "1 Main St") + line(36, "Springfield, IL 62704") + line(36, "");
  EXPECT_EQ(printed(), expected);
  const auto zips = qs::test::read_file(dir.file("Zipcount.cfs"));
  EXPECT_EQ(zips.size(), 20u);
  // The changed settings were kept.
  EXPECT_EQ(qs::test::read_file(dir.file("PRNPARAM.CFS")).at(2), 2);
}

TEST_F(PrintingTest, AFormLetterFromATextFile) {
  qs::test::write_file(dir.file("LETTER"), std::string("[LEFT MARGIN=2]Dear [Lastname],\r\n\x1A"));
  // FORM LETTER, the name, the selection, margin and page as they stand, ALL SELECTED.
  ASSERT_EQ(run(std::string("{DOWN}{ENTER}LETTER{ENTER}") + kAllCards + "{ENTER}{ENTER}N{DOWN}{ENTER}" + kLeave), 7);
  EXPECT_EQ(printed(), "  Dear Card0,\r\n\r  Dear Card1,\r\n\r  Dear Card2,\r\n\r  Dear Card3,\r\n\r\x0C");
}

TEST_F(PrintingTest, AListFormatMissingHereComesFromTheSystemDirectory) {
  // LISTS, TELEPHONE LIST: not in the data directory, but on drive A:, so nothing is asked.
  ASSERT_EQ(run(std::string("{DOWN}{DOWN}{ENTER}{DOWN}{ENTER}") + kAllCards + "{ENTER}{ENTER}N{DOWN}{ENTER}" + kLeave), 7);
  const std::string margin(10, ' ');
  EXPECT_EQ(printed(), margin + "(000) 000-0000   Card0, Ann \r\n\r" + margin + "(000) 000-0000   Card1, Ann \r\n\r" +
                           margin + "(000) 000-0000   Card2, Ann \r\n\r" + margin + "(000) 000-0000   Card3, Ann \r\n\r");
}

TEST_F(PrintingTest, TheZipReportOfTheLastLabelRun) {
  ASSERT_EQ(run(std::string("{ENTER}") + kAllCards + "{ENTER}N{DOWN}{ENTER}" +
                "{LEFT}{ENTER}{DOWN}{DOWN}{DOWN}{ENTER}" + kLeave),
            7);
  const std::string out = printed();
  const std::size_t at = out.find("\x0C\r\nNumber of pieces in each ZIP:");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(out.find("     62701:00001 62702:00001 62703:00001 62704:00001 \r\n", at), std::string::npos);
  EXPECT_NE(out.find("Number of pieces total: 00004\r\n\x0C", at), std::string::npos);
}

TEST_F(PrintingTest, EscInTheMenusGoesBackAndLeaves) {
  // FORM LETTER, ESC at the name: the print menu again; ESC there: the panel.
  ASSERT_EQ(run(std::string("{DOWN}{ENTER}{ESC}{ESC}") + kLeave), 7);
  EXPECT_EQ(printed(), "");
}

}  // namespace
}  // namespace qs::listops

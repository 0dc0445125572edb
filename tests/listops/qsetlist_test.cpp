#include "listops/qsetlist.h"

#include <gtest/gtest.h>

#include <optional>

#include "vocabulary/chain_exit.h"
#include "support/temp_dir.h"
#include "ui/snapshot_machine.h"

namespace qs::listops {
namespace {

constexpr std::uint8_t kColourHighlight = 0x02;

struct QsetlistTest : ::testing::Test {
  qs::test::TempDir dir;
  qs::test::SnapshotMachine m{dir.path()};

  void SetUp() override { m.set_idle_limit_seconds(1); }

  // The chain code QSETLIST ends with, or nullopt when it is left waiting for keys.
  std::optional<int> run(std::uint8_t code, const std::string& keys) {
    m.type(keys);
    try {
      return run_qsetlist(m, code);
    } catch (const KeysExhausted&) {
      return std::nullopt;
    }
  }
};

struct ChainCase {
  std::uint8_t start;
  const char* keys;
  int ends_with;
};

// Requests 1, 4 and 6 go straight on to the other programs; the panel's choices that QSETLIST
// does not run itself end it with their codes.
TEST_F(QsetlistTest, ChainCodes) {
  const ChainCase cases[] = {
      {0x01, "", 0x01},         {0x11, "", 0x11},          {0x04, "", 0x04},     {0x06, "", 0x06},
      {0x16, "", 0x16},         {0x00, "{UP}{F5}", 0x11},  {0x00, "{UP}{ENTER}", 0x01},
      {0x00, "{RIGHT}{F5}", 0x16}, {0x00, "{DOWN}{DOWN}{ENTER}", 0x04}, {0x00, "{ESC}Y", 0x07},
      {0x05, "{ESC}{UP}{F5}", 0x11},
  };
  for (const ChainCase& t : cases) {
    qs::test::TempDir d;
    HeadlessMachine hm(d.path());
    hm.set_idle_limit_seconds(1);
    hm.type(t.keys);
    int code = -1;
    try {
      code = run_qsetlist(hm, t.start);
    } catch (const KeysExhausted&) {
    }
    EXPECT_EQ(code, t.ends_with) << "start " << int(t.start) << " keys " << t.keys;
  }
}

TEST_F(QsetlistTest, ShortMemoryEndsWithEight) {
  m.set_setting("QUILLSET_MEMORY_LIMIT", "50000");
  EXPECT_EQ(run(0x03, ""), 8);
}

// Request 5 draws the panel first and the FUNCTION menu over its lower right cell; ESC in the
// menu leaves the user on the panel.
TEST_F(QsetlistTest, FunctionMenuOverThePanel) {
  EXPECT_EQ(run(0x05, "{DOWN}{ESC}"), std::nullopt);
  const auto& menu = m.at_key(0);
  EXPECT_EQ(menu.text_at(18, 44, 24), " EXTRACT/COMBINE FILES  ");
  EXPECT_EQ(menu.attr_at(18, 44), kColourHighlight);
  EXPECT_EQ(menu.text_at(19, 44, 24), "  IMPORT/EXPORT FILES   ");
  EXPECT_EQ(menu.text_at(16, 44, 24), std::string(24, ' '));
  EXPECT_EQ(static_cast<std::uint8_t>(menu.text_at(18, 68, 1)[0]), 186);  // the cell's right border stays
  EXPECT_EQ(menu.text_at(6, 19, 24), "        SORTING         ");  // the panel around it
  EXPECT_EQ(menu.text_at(24, 12, 6), "      ");                    // row 24 cleared
  EXPECT_NE(menu.row(1).find("Lets you copy data from a QUILLSET file"), std::string::npos);
  const auto& second = m.at_key(1);
  EXPECT_EQ(second.attr_at(19, 44), kColourHighlight);
  EXPECT_NE(second.row(1).find("Lets you convert a text file"), std::string::npos);
  // After ESC: the panel, drawn again, its centre cell chosen, cell 5 as the panel draws it.
  EXPECT_EQ(m.text_at(18, 44, 24), " EXTRACT/COMBINE FILES  ");
  EXPECT_EQ(m.attr_at(18, 44), 0x06);
  EXPECT_EQ(m.attr_at(10, 38), kColourHighlight);
  EXPECT_EQ(m.text_at(24, 12, 6), "ALT+F7");
}

// SORTING from the panel runs here: the work frame with its title, then the panel again.
TEST_F(QsetlistTest, SortingRunsInsideTheProgram) {
  EXPECT_EQ(run(0x00, "{UP}{UP}{ENTER}{ESC}"), std::nullopt);
  EXPECT_EQ(m.text_at(6, 19, 24), "        SORTING         ");
  EXPECT_EQ(m.attr_at(10, 38), kColourHighlight);
}

}  // namespace
}  // namespace qs::listops

// QSETCARD's start and its own main panel: the chain codes it ends with, the memory check, the
// requests it runs itself.
#include <gtest/gtest.h>

#include "editor_bench.h"
#include "platform/headless_machine.h"

namespace qs::cardeditor::test {
namespace {

TEST(Qsetcard, PanelChoicesEndWithTheirChainCodes) {
  const std::pair<const char*, int> cases[] = {
      {"{LEFT}{F5}", 0x13},     // PRINTING on OTHER FILES
      {"{LEFT}{ENTER}", 3},     // PRINTING
      {"{UP}{UP}{ENTER}", 2},   // SORTING
      {"{DOWN}{LEFT}{ENTER}", 4},  // WORD PROCESSOR
      {"{DOWN}{ENTER}", 5},     // EXTRACT/COMBINE FILES and IMPORT/EXPORT FILES
      {"{ESC}Y", 7},
  };
  for (auto [keys, code] : cases) {
    Bench b;
    EXPECT_EQ(b.run(0, keys), code) << keys;
  }
}

TEST(Qsetcard, StartRequestsForOtherProgramsEndAtOnce) {
  const std::pair<int, int> cases[] = {{2, 2}, {3, 3}, {0x13, 0x13}, {4, 4}, {5, 5}};
  for (auto [start, code] : cases) {
    Bench b;
    EXPECT_EQ(b.run(static_cast<std::uint8_t>(start), ""), code) << start;
  }
}

TEST(Qsetcard, NotEnoughMemoryEndsWithEight) {
  Bench b;
  b.m.set_setting("QUILLSET_MEMORY_LIMIT", "65536");
  EXPECT_EQ(b.run(1, ""), 8);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

TEST(Qsetcard, UnknownRequestAlertsAndShowsThePanel) {
  Bench b;
  EXPECT_EQ(b.run(9, "{ESC}Y"), 7);
  EXPECT_GE(b.m.count_tones(ToneUse::Alert), 1u);
  EXPECT_EQ(b.m.at_key(0).text_at(1, 12, 35), "Select function to be performed-or ");
}

TEST(Qsetcard, AddNewDataChosenOnItsOwnPanel) {
  Bench b;
  // ADD NEW DATA is the cell above the centre; END at once, then leave.
  EXPECT_EQ(b.run(0, "{UP}{ENTER}{END}Y{ESC}Y"), 7);
  EXPECT_NE(b.first_showing(3, 29, "ADD NEW DATA TO MASTER FILES"), nullptr);
  EXPECT_FALSE(b.exists("HOLDFORM.CFD"));
}

}  // namespace
}  // namespace qs::cardeditor::test

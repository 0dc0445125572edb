// The card store draws nothing: what it meets it says through its notices. A recorder stands
// in for the screen here; the screen stays as it was whatever the store meets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "card_fixtures.h"
#include "cardstore/card_stream.h"
#include "cardstore/data_lock.h"
#include "cardstore/disk_space.h"
#include "cardstore/file_slot.h"
#include "platform/headless_machine.h"
#include "support/recording_notices.h"
#include "support/temp_dir.h"

namespace qs::cardstore {
namespace {

// Copies the text of rows 0 to 24, so the state before a case can be compared whole with the state
// after it.
std::vector<std::string> screen_rows(const HeadlessMachine& m) {
  std::vector<std::string> rows;
  for (int r = 0; r < 25; ++r) rows.push_back(m.row(r));
  return rows;
}

TEST(StoreNotices, EachTroubleIsSaidThroughTheNoticesAndNothingIsDrawn) {
  struct Case {
    const char* what;
    std::function<void(HeadlessMachine&, FileSlotTable&)> run;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {"too little room to sort",
       [](HeadlessMachine& m, FileSlotTable& slots) {
         // 100 bytes free against the 1000 asked for, so the check must refuse.
         m.disk().faults().free_space = 100;
         EXPECT_FALSE(disk_space_check(slots, 1000));
       },
       {"not enough space"}},
      {"a block read under the wait indicator",
       [](HeadlessMachine& m, FileSlotTable& slots) {
         // Written by the fixture without going through the slots, so the recorder hears of the
         // read alone.
         test::write_card_file(m.disk().resolve("LIST.CFD"), {test::make_card({})}, kKindOther, SortDescriptor{});
         BlockBuffer block;
         slots.set_name(slot::kCardFile, "LIST.CFD");
         slots.set_buffer(slot::kCardFile, block);
         ASSERT_TRUE(slots.open(slot::kCardFile));
         ASSERT_TRUE(slots.read_header(slot::kCardFile));
         ASSERT_TRUE(slots.read_block(slot::kCardFile));
         slots.close_quietly(slot::kCardFile);
       },
       {"wait begins", "wait ends"}},
      {"a card file that fills the disk",
       [](HeadlessMachine& m, FileSlotTable& slots) {
         BlockBuffer block;
         slots.set_buffer(slot::kCardFile, block);
         slots.header = CardFileHeader::make(kKindOther, kStandardSortOrder);
         ASSERT_TRUE(slots.create(slot::kCardFile));
         ASSERT_TRUE(slots.write_header(slot::kCardFile, slot::kCardFile));
         // Set only once the header is written, so the shortage strikes the block: one card takes
         // 2 + 160 bytes, more than the 100 allowed.
         m.disk().faults().write_budget = 100;
         CardWriter w(slots, slot::kCardFile, block);
         // Succeeds because the card only goes into the buffer; the write that fails comes with
         // finish().
         ASSERT_TRUE(w.put(test::make_card({})));
         EXPECT_FALSE(w.finish());  // the block does not fit
       },
       {"wait begins", "disk full", "wait ends", "disk full pause"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qs::test::TempDir dir;
    HeadlessMachine m{dir.path()};
    // Declared before the slot table that reports to it, so it is destroyed after it.
    qs::test::RecordingNotices notices;
    FileSlotTable slots{m, notices};
    const std::vector<std::string> before = screen_rows(m);
    // A failed ASSERT inside a case returns from its lambda only; the comparisons below still run.
    c.run(m, slots);
    // Compares the whole list, so an extra, absent or reordered notice fails too.
    EXPECT_EQ(notices.said, c.said);
    EXPECT_EQ(screen_rows(m), before);
  }
}

TEST(StoreNotices, TheDataLockSaysItsWaitAndLeavesWhenAsked) {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path()};
  // One recorder for each lock, so the notices of the holder and of the one waiting stay apart.
  qs::test::RecordingNotices first_notices, second_notices;
  // Stays in scope to the end of the test, so the second lock meets a directory in use throughout.
  DataLock first(m.disk(), first_notices);
  ASSERT_TRUE(first.held());
  EXPECT_TRUE(first_notices.said.empty());
  DataLock second(m.disk(), second_notices);
  EXPECT_FALSE(second.held());
  EXPECT_TRUE(second.waited());
  // The closing notice comes even though the wait ended without the lock.
  EXPECT_EQ(second_notices.said, (std::vector<std::string>{"files in use", "asked to leave", "files free"}));
}

}  // namespace
}  // namespace qs::cardstore

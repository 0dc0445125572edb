// Faults the harnesses found, each kept as a test of its own.
#include <gtest/gtest.h>

#include "cardstore/printer_parameters.h"
#include "lfswitch/line_feed_switch.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs::reliability {
namespace {

// The line feed switch emptied PRNPARAM.CFS before writing it again: a full disk (or a crash in
// between) cost the user's print settings. The new block now replaces the file in one step.
TEST(Findings, LineFeedSwitchOnAFullDiskKeepsThePrintSettingsOnFile) {
  test::TempDir dir;
  auto p = cardstore::PrinterParameters::defaults();
  auto labels = p.entry(0);
  labels.labels_across = 3;
  p.set_entry(0, labels);
  const std::vector<std::uint8_t> before(p.bytes().begin(), p.bytes().end());
  test::write_file(dir.file("PRNPARAM.CFS"), before);
  for (std::int64_t budget : {0, 97, 194}) {
    HeadlessMachine m(dir.path());
    m.disk().faults().write_budget = budget;
    lfswitch::run_qsetnolf(m, 0);
    EXPECT_EQ(m.text_at(1, 12, 42), "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE") << budget;
    EXPECT_EQ(test::read_file(dir.file("PRNPARAM.CFS")), before) << budget;
    EXPECT_FALSE(test::file_exists(dir.file("PRNPARAM.$$$"))) << budget;
  }
  HeadlessMachine m(dir.path());
  lfswitch::run_qsetnolf(m, 0);
  EXPECT_EQ(test::read_file(dir.file("PRNPARAM.CFS"))[193], 1);
  EXPECT_EQ(test::read_file(dir.file("PRNPARAM.CFS"))[2], 3);
}

}  // namespace
}  // namespace qs::reliability

// Faults the harnesses found, each kept as a test of its own.
#include <gtest/gtest.h>

#include "cardeditor/qsetcard.h"
#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "card_image.h"
#include "listops/print_settings.h"
#include "platform/chain_exit.h"
#include "ui/screen_unit.h"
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

std::string new_card(int i) {
  return std::to_string(i) + "{ENTER}Newcomer" + std::to_string(i) +
         "{ENTER}Pat{ENTER}{ENTER}{ENTER}{ENTER}1 Elm St{ENTER}{ENTER}{ENTER}30301{ENTER}"
         "{ENTER}{ENTER}{ENTER}{ENTER}{WAIT 60}";
}

std::size_t held_cards(const test::TempDir& dir) {
  auto cards = card_image(test::read_file(dir.file("HOLDFORM.CFD")), 64);
  return cards ? cards->size() : 0;
}

// The holding file was written only after every tenth card: a save that stopped after some of
// the MASTER FILES lost the cards typed since, and in a review a card moved to another file
// could vanish from both. Every pending change is now in the holding file before the save.
TEST(Findings, EndPutsEveryCardIntoTheHoldingFileBeforeTheSave) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.set_setting("QUILLSET_TODAY", "1988-01-05");
  m.set_idle_limit_seconds(60);
  // The save cannot make TEMPFILE.CFD: it stops, and the holding file stays for the next start.
  m.disk().faults().inject = [](DiskOp op, const std::string& name) {
    return op == DiskOp::Create && name == "TEMPFILE.CFD" ? EACCES : 0;
  };
  m.type(new_card(1) + new_card(2) + new_card(3) + "{END}Y{ESC}Y");
  try {
    cardeditor::run_qsetcard(m, 1);
  } catch (const KeysExhausted&) {
  }
  EXPECT_EQ(held_cards(dir), 3u);
}

// The holding file was rewritten in place: a write cut short left part of the new changes over
// part of the old (a changed card's new version without its deletion copy). A write that does
// not finish now leaves the last version whole.
TEST(Findings, AHoldingFileWriteOnAFullDiskLeavesTheLastVersion) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.set_setting("QUILLSET_TODAY", "1988-01-05");
  m.set_idle_limit_seconds(60);
  std::string keys;
  for (int i = 1; i <= 20; ++i) keys += new_card(i);
  m.type(keys);
  // The disk fills in the middle of the second holding-file write (after the 20th card).
  int writes = 0;
  std::vector<std::uint8_t> last_version;
  m.disk().faults().inject = [&](DiskOp op, const std::string& name) {
    if (op == DiskOp::Create && name == "HOLDFORM.$$$" && ++writes == 2) {
      last_version = test::read_file(dir.file("HOLDFORM.CFD"));
      m.disk().faults().write_budget = 64 + 2 + 13 * 160 + 80;
    }
    return 0;
  };
  try {
    cardeditor::run_qsetcard(m, 1);
  } catch (const KeysExhausted&) {
  }
  ASSERT_EQ(writes, 2);
  EXPECT_EQ(last_version.size(), 64u + 2 + 10 * 160);
  EXPECT_EQ(test::read_file(dir.file("HOLDFORM.CFD")), last_version);
  EXPECT_FALSE(test::file_exists(dir.file("HOLDFORM.$$$")));
}

// The print settings were saved by emptying PRNPARAM.CFS first: a full disk cost them.
TEST(Findings, PrintSettingsOnAFullDiskStayAsTheyWere) {
  test::TempDir dir;
  auto p = cardstore::PrinterParameters::defaults();
  auto e = p.entry(1);
  e.left_margin = 15;
  p.set_entry(1, e);
  const std::vector<std::uint8_t> before(p.bytes().begin(), p.bytes().end());
  test::write_file(dir.file("PRNPARAM.CFS"), before);
  HeadlessMachine m(dir.path());
  m.disk().faults().write_budget = 100;
  ui::ScreenUnit s(m);
  cardstore::FileSlotTable slots(m, s);
  EXPECT_FALSE(listops::save_printer_parameters(slots, cardstore::PrinterParameters::defaults()));
  EXPECT_EQ(m.text_at(1, 12, 42), "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE");
  EXPECT_EQ(test::read_file(dir.file("PRNPARAM.CFS")), before);
  EXPECT_FALSE(test::file_exists(dir.file("PRNPARAM.$$$")));
}

}  // namespace
}  // namespace qs::reliability

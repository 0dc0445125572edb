/*
 * Runs run_qsetnolf on a headless machine whose disk is a temporary directory, then compares
 * PRNPARAM.CFS there byte by byte with what is expected. The switch must leave a file of 195 bytes
 * with byte 193 set to 1, keep the other bytes it was given and fill missing ones from the
 * defaults. The defaults are built here by hand and checked against PrinterParameters first, since
 * the later expectations rest on them. Faults injected into the disk show what stays on it when
 * opening or writing fails.
 */
#include "lfswitch/line_feed_switch.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "cardstore/printer_parameters.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs::lfswitch {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The default print settings, written out byte by byte from the file layout.
Bytes default_file() {
  // One leading byte, three entries of 64 and two closing bytes: 1 + 3 * 64 + 2 = 195. The closing
  // bytes, 193 and 194, stay zero in the defaults.
  Bytes b(195, 0);
  b[0] = 3;
  for (int e = 0; e < 3; ++e) {
    // Entries start at 1, 65 and 129, so the last one ends at 192, just before the setting.
    const std::size_t at = 1 + 64 * static_cast<std::size_t>(e);
    b[at + 0] = static_cast<std::uint8_t>(e);
    b[at + 6] = 10;  // left margin
    b[at + 8] = 66;  // lines per page
    const std::string cmds = "ESC!A";
    b[at + 32] = static_cast<std::uint8_t>(cmds.size());
    for (std::size_t i = 0; i < cmds.size(); ++i) b[at + 33 + i] = static_cast<std::uint8_t>(cmds[i]);
  }
  return b;
}

// Neighbouring bytes differ, so a shifted or lost byte shows. Byte 193 comes out as 74, not 1, so
// a 1 found there was put there by the switch.
Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

struct LineFeedSwitch : ::testing::Test {
  test::TempDir dir;
  HeadlessMachine m{dir.path()};
  std::string file() const { return dir.file("PRNPARAM.CFS"); }
  // Runs the switch; `status` 1 when the file is not to be written.
  Bytes run_once(int status = 0) {
    EXPECT_EQ(run_qsetnolf(m, 0), status);
    return test::read_file(file());
  }
};

TEST(PrinterParameters, DefaultsMatchTheFileLayout) {
  const auto p = cardstore::PrinterParameters::defaults();
  const auto& bytes = p.bytes();
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), default_file());
}

TEST(PrinterParameters, EntriesRoundTripAndBoundTheirCommandLength) {
  auto p = cardstore::PrinterParameters::defaults();
  auto e = p.entry(1);
  EXPECT_EQ(e.number, 1);
  EXPECT_EQ(e.left_margin, 10);
  EXPECT_EQ(e.lines_per_page, 66);
  EXPECT_EQ(e.option_commands, "ESC!A");
  e.labels_across = 3;
  e.reserved_word = 0x1234;
  e.option_commands = "\\27E\\15";
  p.set_entry(1, e);
  EXPECT_EQ(p.bytes()[65 + 1], 3);
  EXPECT_EQ(p.bytes()[65 + 3], 0x34);  // little-endian
  EXPECT_EQ(p.bytes()[65 + 4], 0x12);
  EXPECT_EQ(p.entry(1).option_commands, "\\27E\\15");
  EXPECT_EQ(p.entry(0).option_commands, "ESC!A");
  // The commands have bytes 33 to 63 of the entry, 31 in all. A length of 200 must be cut to that
  // instead of reading on into the next entry.
  p.bytes()[65 + 32] = 200;  // a damaged length byte
  EXPECT_EQ(p.entry(1).option_commands.size(), 31u);
}

TEST_F(LineFeedSwitch, MissingOrEmptyFileBecomesTheDefaultsWithTheByteSet) {
  Bytes expected = default_file();
  expected[193] = 1;
  EXPECT_EQ(run_once(), expected);
  test::write_file(file(), Bytes{});
  EXPECT_EQ(run_once(), expected);
}

TEST_F(LineFeedSwitch, TwiceIsTheSameAsOnce) {
  test::write_file(file(), pattern(195));
  const Bytes once = run_once();
  EXPECT_EQ(once.size(), 195u);
  EXPECT_EQ(run_once(), once);
}

TEST_F(LineFeedSwitch, ExistingFileKeepsEveryByteButTheSetting) {
  // 194 lacks just the byte after the setting; 100 ends inside entry 1, which spans 65 to 128, so
  // that entry is part given and part default.
  struct Case {
    std::size_t length;
  } cases[] = {{195}, {300}, {194}, {100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const Bytes given = pattern(c.length);
    test::write_file(file(), given);
    const Bytes got = run_once();
    ASSERT_EQ(got.size(), 195u);  // a longer file is cut, a shorter one completed
    const Bytes defaults = default_file();
    for (std::size_t i = 0; i < 195; ++i) {
      if (i == 193) continue;
      EXPECT_EQ(got[i], i < c.length ? given[i] : defaults[i]) << i;
    }
    EXPECT_EQ(got[193], 1);
  }
}

TEST_F(LineFeedSwitch, WaitShownWhileReadingAndWritingCursorHidden) {
  test::write_file(file(), pattern(195));
  std::vector<std::string> seen;
  // The hook runs during each disk operation, so it sees the screen as it is at that moment;
  // returning 0 lets the operation go ahead.
  m.disk().faults().inject = [&](DiskOp op, const std::string&) {
    if (op == DiskOp::Read || op == DiskOp::Write) seen.push_back(m.text_at(5, 76, 4));
    return 0;
  };
  run_once();
  EXPECT_EQ(seen, (std::vector<std::string>{"WAIT", "WAIT"}));
  EXPECT_EQ(m.text_at(5, 76, 4), "    ");
  EXPECT_FALSE(m.screen().cursor_visible());
}

TEST_F(LineFeedSwitch, UnopenableFileStaysAsItWas) {
  test::write_file(file(), pattern(195));
  m.disk().faults().inject = [](DiskOp op, const std::string&) {
    return op == DiskOp::Open || op == DiskOp::Create ? EACCES : 0;
  };
  EXPECT_EQ(run_once(1), pattern(195));
  EXPECT_EQ(m.text_at(2, 12, 30), "FILE NOT CHANGED: PRNPARAM.CFS");
}

TEST_F(LineFeedSwitch, FullDiskIsReportedAndKeepsTheOldSettings) {
  // Less than the 195 bytes needed, so the write stops partway.
  m.disk().faults().write_budget = 100;
  EXPECT_TRUE(run_once(1).empty());  // no file before: none after
  EXPECT_EQ(m.text_at(1, 12, 42), "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE");
  EXPECT_FALSE(test::file_exists(dir.file("PRNPARAM.$$$")));

  Bytes old = pattern(195);
  old[193] = 0;
  test::write_file(dir.file("PRNPARAM.CFS"), old);
  m.disk().faults().write_budget = 100;
  run_once(1);
  EXPECT_EQ(test::read_file(dir.file("PRNPARAM.CFS")), old);
}

}  // namespace
}  // namespace qs::lfswitch

#include "printing/printer_channel.h"

#include <gtest/gtest.h>

#include "vocabulary/chain_exit.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs::listops {
namespace {

struct PrinterChannelTest : ::testing::Test {
  test::TempDir dir;
  HeadlessMachine m{dir.path()};
  ui::ScreenUnit s{m};
};

TEST_F(PrinterChannelTest, SendsBytesAndLineEnds) {
  PrinterChannel ch(s, false);
  EXPECT_TRUE(ch.send("AB"));
  EXPECT_TRUE(ch.new_line());
  EXPECT_EQ(m.buffer_printer().text(), "AB\r\n");
}

TEST_F(PrinterChannelTest, AutoLineFeedLeavesLineFeedsOut) {
  PrinterChannel ch(s, true);
  EXPECT_TRUE(ch.send("A\r\nB\n"));
  EXPECT_EQ(m.buffer_printer().text(), "A\rB");
}

TEST_F(PrinterChannelTest, SendLineStopsAfterTheLineFeed) {
  PrinterChannel ch(s, false);
  const std::uint8_t bytes[] = {'x', '\r', '\n', 'y'};
  std::size_t used = 0;
  EXPECT_TRUE(ch.send_line(bytes, used));
  EXPECT_EQ(used, 3u);
  EXPECT_EQ(m.buffer_printer().text(), "x\r\n");
}

TEST_F(PrinterChannelTest, ErrorShowsTheMessageWhileItWaits) {
  m.buffer_printer().set_status(prnstatus::kOutOfPaper | 0x80);
  PrinterChannel ch(s, false);
  // With no keys at all the message stays up, timeout after timeout, until the script gives up.
  EXPECT_THROW((void)ch.send_byte('A'), KeysExhausted);
  EXPECT_EQ(m.text_at(1, 11, 13), "PRINTER ERROR");
  EXPECT_EQ(m.text_at(24, 12, 42), "PRESS ANY KEY TO CONTINUE... ESC to abort.");
  EXPECT_TRUE(m.buffer_printer().bytes().empty());
}

TEST_F(PrinterChannelTest, EscAtTheErrorAbortsAndRestoresTheScreen) {
  s.write_at(24, 12, "MARGINS", 0x06);
  m.buffer_printer().set_status(prnstatus::kIoError);
  PrinterChannel ch(s, false);
  m.type("x{ESC}");  // a key tries again (still failing), then ESC gives up
  EXPECT_FALSE(ch.send("ABC"));
  EXPECT_TRUE(ch.aborted());
  EXPECT_EQ(s.escape_flag, 0);  // the abort is the channel's own, told by what it returns
  EXPECT_EQ(m.keys_left(), 0u);
  EXPECT_EQ(m.text_at(24, 12, 7), "MARGINS");
  EXPECT_EQ(m.text_at(1, 11, 13), std::string(13, ' '));
  // Nothing more goes out once aborted, even when the printer is back.
  m.buffer_printer().set_status(prnstatus::kReady);
  EXPECT_FALSE(ch.send("D"));
  EXPECT_TRUE(m.buffer_printer().bytes().empty());
}

// A printer that reports a status from a list, one per poll, then ready; busy counts too.
struct ScriptedPrinter : Printer {
  std::vector<std::uint8_t> statuses;
  std::size_t polls = 0;
  std::string sent;
  std::uint8_t status() override {
    return polls < statuses.size() ? statuses[polls++] : (++polls, prnstatus::kReady);
  }
  std::uint8_t send(std::uint8_t b) override {
    sent.push_back(static_cast<char>(b));
    return prnstatus::kReady;
  }
  // Nothing is gathered, so there is nothing to put out; the statuses are for the polls.
  std::uint8_t flush() override { return prnstatus::kReady; }
};

struct ScriptedMachine : HeadlessMachine {
  using HeadlessMachine::HeadlessMachine;
  ScriptedPrinter p;
  Printer& printer() override { return p; }
};

TEST(PrinterChannelRetry, KeyOrTimeoutTriesAgainAndBusyWaits) {
  test::TempDir dir;
  ScriptedMachine m{dir.path()};
  ui::ScreenUnit s{m};
  s.write_at(24, 12, "MARGINS", 0x06);
  // Busy (0x80 clear), then out of paper answered by a key, then an I/O error left to time out.
  m.p.statuses = {0x10, prnstatus::kOutOfPaper | 0x80, prnstatus::kIoError};
  m.type("x");
  PrinterChannel ch(s, false);
  EXPECT_TRUE(ch.send("AB"));
  EXPECT_EQ(m.p.sent, "AB");
  EXPECT_EQ(m.keys_left(), 0u);
  EXPECT_EQ(s.escape_flag, 0);
  EXPECT_EQ(m.text_at(24, 12, 7), "MARGINS");
}

}  // namespace
}  // namespace qs::listops

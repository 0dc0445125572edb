/*
 * Makes disk writes fail through the fault hook and checks how the handler installed for a
 * Dialogue settles the error: retry silently, show a message and wait for a key, or give up. On a
 * retry the disk writes again, which the fixture counts in write_calls; on giving up the write
 * returns kFailOnCritical and the escape flag stays set. Silent retries are counted in
 * retry_count, which outlasts a successful write, so earlier errors change how later ones are met.
 */
#include "ui/disk_error_handler.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/temp_dir.h"
#include "ui/snapshot_machine.h"

namespace qs::ui {
namespace {

struct DiskErrorHandlerTest : ::testing::Test {
  test::TempDir dir;
  test::SnapshotMachine m{dir.path()};
  Dialogue d{m};
  int write_calls = 0;

  void SetUp() override {
    // Must outlast the longest wait without a key: 2160 ticks at about 18.2 a second are some 119
    // seconds.
    m.set_idle_limit_seconds(600);
    install_disk_error_handler(d);
  }
  // Writes fail with `err` on the calls listed (counted from 1), then work.
  void fail_writes(int err, std::vector<int> calls) {
    m.disk().faults().inject = [this, err, calls](DiskOp op, const std::string&) {
      // Other operations pass uncounted, so the create and close in write_file do not shift the
      // call numbers.
      if (op != DiskOp::Write) return 0;
      ++write_calls;
      return std::find(calls.begin(), calls.end(), write_calls) != calls.end() ? err : 0;
    };
  }
  DosStatus write_file(const std::string& name, const std::string& text) {
    FileHandle h;
    DosStatus st = m.disk().create(name, h);
    if (!st) return st;
    std::size_t written = 0;
    st = m.disk().write(h, text.data(), text.size(), written);
    // The handle is closed even when the write failed, and the write's error then wins over the
    // result of close.
    DosStatus closed = m.disk().close(h);
    return st ? closed : st;
  }
};

TEST_F(DiskErrorHandlerTest, WriteProtectShowsItsMessageAtOnceAndTheWriteSucceedsAfterAKey) {
  fail_writes(EROFS, {1});
  m.type("x");
  d.screen().set_cursor(12, 30);
  EXPECT_TRUE(write_file("NOTE.TXT", "hello"));
  EXPECT_EQ(test::read_file(dir.file("NOTE.TXT")).size(), 5u);
  EXPECT_EQ(write_calls, 2);
  const auto& shown = m.at_key(0);
  EXPECT_EQ(shown.text_at(1, 12, 43), "DISK WRITE PROTECTED-REMOVE TAB-PRESS A KEY");
  EXPECT_EQ(shown.attr_at(1, 12), 0x02);
  EXPECT_EQ(shown.text_at(4, 76, 4), "ERR ");
  EXPECT_EQ(shown.attr_at(4, 76), 0x82);
  EXPECT_EQ(shown.text_at(24, 12, 28), "PRESS ANY KEY TO CONTINUE...");
  // Afterwards the message, the indicator and the bottom line are gone and the cursor is back.
  EXPECT_EQ(m.text_at(1, 12, 43), std::string(43, ' '));
  EXPECT_EQ(m.text_at(4, 76, 4), "    ");
  EXPECT_EQ(m.text_at(24, 12, 28), std::string(28, ' '));
  EXPECT_EQ(m.screen().cursor_row(), 12);
  EXPECT_EQ(m.screen().cursor_col(), 30);
  EXPECT_FALSE(d.screen().escape_flag != 0);
  // The retry after an answered message counts as the first, which leaves two silent ones for a
  // later error that has them.
  EXPECT_EQ(d.retry_count, 1);
}

TEST_F(DiskErrorHandlerTest, EscAtARetryMessageGivesUp) {
  fail_writes(ENXIO, {1, 2, 3});
  m.type("{ESC}");
  DosStatus st = write_file("NOTE.TXT", "hello");
  EXPECT_FALSE(st);
  EXPECT_EQ(st.code, doserr::kFailOnCritical);
  EXPECT_EQ(m.at_key(0).text_at(1, 12, 43), "DISK DRIVE NOT READY-CLOSE DOOR-PRESS A KEY");
  EXPECT_TRUE(d.screen().escape_flag != 0);
  EXPECT_EQ(d.retry_count, 0);
  EXPECT_EQ(write_calls, 1);
}

TEST_F(DiskErrorHandlerTest, NoKeyWithinTwoMinutesCountsAsAKey) {
  fail_writes(EROFS, {1});
  std::uint32_t start = m.ticks();
  EXPECT_TRUE(write_file("NOTE.TXT", "hello"));
  EXPECT_GE(m.ticks() - start, 2160u);
}

TEST_F(DiskErrorHandlerTest, GeneralFailureIsRetriedSilentlyThreeTimes) {
  fail_writes(EIO, {1, 2, 3});
  EXPECT_TRUE(write_file("NOTE.TXT", "hello"));
  // The first attempt and three retries; the success does not set the count back.
  EXPECT_EQ(write_calls, 4);
  EXPECT_TRUE(m.snapshots.empty());
  EXPECT_EQ(m.text_at(4, 76, 4), "    ");
  EXPECT_EQ(d.retry_count, 3);
}

TEST_F(DiskErrorHandlerTest, GeneralFailureThatStaysGivesUpWithItsMessage) {
  fail_writes(EIO, {1, 2, 3, 4, 5});
  // The key ends the wait but earns no further retry, so the fifth failure is never reached.
  m.type("x");
  DosStatus st = write_file("NOTE.TXT", "hello");
  EXPECT_EQ(st.code, doserr::kFailOnCritical);
  EXPECT_EQ(write_calls, 4);
  EXPECT_EQ(m.at_key(0).text_at(1, 12, 20), "GENERAL DISK FAILURE");
  EXPECT_EQ(m.at_key(0).text_at(4, 76, 4), "ERR ");
  // The message stays in the help lines; the indicator goes; the escape flag stays set.
  EXPECT_EQ(m.text_at(1, 12, 20), "GENERAL DISK FAILURE");
  EXPECT_EQ(m.text_at(4, 76, 4), "    ");
  EXPECT_TRUE(d.screen().escape_flag != 0);
  EXPECT_EQ(d.retry_count, 0);
}

TEST_F(DiskErrorHandlerTest, GiveUpWaitIsAboutHalfAMinute) {
  fail_writes(EIO, {1, 2, 3, 4});
  std::uint32_t start = m.ticks();
  EXPECT_FALSE(write_file("NOTE.TXT", "hello"));
  std::uint32_t waited = m.ticks() - start;
  // 540 to 560 ticks are about 29.7 to 30.8 seconds. Running out of time gives up here, where a
  // write-protect message would retry.
  EXPECT_GE(waited, 540u);
  EXPECT_LT(waited, 560u);
}

TEST_F(DiskErrorHandlerTest, SilentRetriesAreCountedAcrossTheRun) {
  // Three errors that each go away at the first silent retry use the silent retries up.
  fail_writes(EIO, {1, 3, 5, 7});
  m.type("x");
  // Attempts 1, 3 and 5 fail and 2, 4 and 6 work, one silent retry per file, so x is still unread
  // when attempt 7 fails.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(write_file("NOTE.TXT", "hello"));
  EXPECT_TRUE(m.snapshots.empty());
  EXPECT_EQ(d.retry_count, 3);
  // The fourth shows its message at once (a general failure then gives up).
  EXPECT_FALSE(write_file("NOTE.TXT", "hello"));
  EXPECT_EQ(m.snapshots.size(), 1u);
  EXPECT_EQ(m.at_key(0).text_at(1, 12, 20), "GENERAL DISK FAILURE");
}

TEST_F(DiskErrorHandlerTest, SectorErrorCountCarriesOverAsTheUserAnswers) {
  m.type("xy");
  std::vector<CriticalAnswer> answers;
  std::vector<std::size_t> messages;
  // Calls the handler directly, with no disk in between. retry_count goes 1, 2, 3; the answered
  // message sets it back to 1, so 2 and 3 follow silently and the seventh call asks again.
  for (int i = 0; i < 7; ++i) {
    answers.push_back(handle_critical_error(d, 8));
    messages.push_back(m.snapshots.size());
  }
  using A = CriticalAnswer;
  // Three silent, the message (a key: retry), two silent, the message again.
  EXPECT_EQ(answers, (std::vector<A>{A::Retry, A::Retry, A::Retry, A::Retry, A::Retry, A::Retry, A::Retry}));
  EXPECT_EQ(messages, (std::vector<std::size_t>{0, 0, 0, 1, 1, 1, 2}));
  EXPECT_EQ(m.at_key(0).text_at(1, 12, 38), "DISK SECTOR ERROR-PRESS A KEY TO RETRY");
}

TEST_F(DiskErrorHandlerTest, MessagesOfEveryCode) {
  struct Case {
    std::uint8_t code;
    const char* text;
    CriticalAnswer after;
  } cases[] = {
      {0, "DISK WRITE PROTECTED-REMOVE TAB-PRESS A KEY", CriticalAnswer::Retry},
      {2, "DISK DRIVE NOT READY-CLOSE DOOR-PRESS A KEY", CriticalAnswer::Retry},
      {4, "DISK DATA ERROR", CriticalAnswer::Fail},
      {6, "DISK SEEK ERR-PRESS A KEY TO RETRY", CriticalAnswer::Retry},
      {7, "UNKNOWN MEDIA-REPLACE DISKETTE-PRESS A KEY", CriticalAnswer::Retry},
      {8, "DISK SECTOR ERROR-PRESS A KEY TO RETRY", CriticalAnswer::Retry},
      {10, "DISK DATA ERROR", CriticalAnswer::Fail},
      {11, "DISK DATA ERROR", CriticalAnswer::Fail},
      {12, "GENERAL DISK FAILURE", CriticalAnswer::Fail},
      {1, "", CriticalAnswer::Fail},
      {9, "", CriticalAnswer::Fail},
      {20, "", CriticalAnswer::Fail},
  };
  for (const auto& c : cases) {
    d.retry_count = 3;  // the silent retries are used up
    m.snapshots.clear();
    m.type("x");
    EXPECT_EQ(handle_critical_error(d, c.code), c.after) << int(c.code);
    ASSERT_EQ(m.snapshots.size(), 1u) << int(c.code);
    std::string text = c.text;
    // The extra blank shows that nothing of a longer message from the case before is left. Codes
    // without a text still wait for a key.
    EXPECT_EQ(m.at_key(0).text_at(1, 12, static_cast<int>(text.size()) + 1), text + " ") << int(c.code);
    // A retry must also clear the flag set by a failed case before it, as code 6 does after 4.
    EXPECT_EQ(d.screen().escape_flag != 0, c.after == CriticalAnswer::Fail) << int(c.code);
  }
}

TEST_F(DiskErrorHandlerTest, TheHandlerGoesWithTheDialogue) {
  {
    // Installing replaces d's handler, and the end of this block removes the new one without
    // bringing the old back, so the write below fails at once with no message.
    Dialogue other(m);
    install_disk_error_handler(other);
  }
  fail_writes(EROFS, {1});
  DosStatus st = write_file("NOTE.TXT", "hello");
  EXPECT_EQ(st.code, doserr::kFailOnCritical);
  EXPECT_TRUE(m.snapshots.empty());
}

}  // namespace
}  // namespace qs::ui

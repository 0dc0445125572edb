/*
 * Checks how key scripts turn into keys and how the headless machine spends them against a virtual
 * clock, so waits of many ticks need no real time. Each machine test builds its own machine on a
 * fresh temporary directory, so typed keys, clock and settings do not carry over. The process's
 * working directory is the one thing shared between tests, and the test that changes it puts it
 * back.
 */
#include "platform/headless_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "vocabulary/chain_exit.h"
#include "support/temp_dir.h"

namespace qs {
namespace {

TEST(KeyScript, ParsesPlainTextNamesAndRepeats) {
  struct Case {
    const char* script;
    std::vector<Key> keys;
  } cases[] = {
      {"ab", {Key::ordinary('a'), Key::ordinary('b')}},
      {"{ENTER}{ESC}", {Key::ordinary(13), Key::ordinary(27)}},
      {"{F5}{ALT+F7}{CTL+F1}", {Key::extended(63), Key::extended(0x6E), Key::extended(0x5E)}},
      {"{CTL+PGUP}{CTL+PGDN}{SHIFT+TAB}", {Key::extended(0x84), Key::extended(0x76), Key::extended(0x0F)}},
      {"{DOWN*3}", {Key::extended(0x50), Key::extended(0x50), Key::extended(0x50)}},
      {"{CHR 0}{SCAN 200}", {Key::ordinary(0), Key::extended(200)}},
      {"\xC3\xA9", {Key::ordinary(0x82)}},  // é in code page 437
  };
  for (const auto& c : cases) {
    std::vector<Key> got;
    for (const auto& e : parse_key_script(c.script)) got.push_back(e.key);
    EXPECT_EQ(got, c.keys) << c.script;
  }
  // An unknown name and an unclosed brace are errors, not text to be typed letter by letter.
  EXPECT_THROW(parse_key_script("{NOPE}"), std::invalid_argument);
  EXPECT_THROW(parse_key_script("{ENTER"), std::invalid_argument);
}

TEST(HeadlessMachine, WaitDelaysTheNextKeyOnTheVirtualClock) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.type("{WAIT 182}x");
  std::uint32_t start = m.ticks();
  // The x stands behind the scripted wait, so it counts as waiting only once wait_key has moved
  // the clock on.
  EXPECT_FALSE(m.key_waiting());
  EXPECT_TRUE(m.wait_key(kNoDeadline));
  EXPECT_GE(m.ticks() - start, 182u);
  EXPECT_EQ(m.poll_key(), Key::ordinary('x'));
}

TEST(HeadlessMachine, WaitingForeverAfterTheScriptEndsThrows) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.set_idle_limit_seconds(5);
  // Nothing was typed and there is no deadline, so only the exception can end this wait.
  EXPECT_THROW(
      {
        m.wait_key(kNoDeadline);
      },
      KeysExhausted);
}

TEST(HeadlessMachine, TicksWrapAtMidnight) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.set_ticks(kTicksPerDay - 1);
  m.type("{WAIT 5}x");
  EXPECT_TRUE(m.wait_key(kNoDeadline));
  // One tick before midnight plus 5 lands on tick 4 of the new day; the bound of 10 leaves some
  // slack.
  EXPECT_LT(m.ticks(), 10u);
}

TEST(HeadlessMachine, TodayFollowsTheSetting) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.set_setting("QUILLSET_TODAY", "1986-10-01");
  // The outer parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(m.today(), (DosDate{1986, 10, 1}));
}

TEST(HeadlessMachine, MemoryLimitSetting) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  EXPECT_TRUE(m.memory_available(200000));
  // Set after the first query, so the limit must take effect on a machine already running.
  m.set_setting("QUILLSET_MEMORY_LIMIT", "100000");
  EXPECT_FALSE(m.memory_available(200000));
  EXPECT_TRUE(m.memory_available(1000));
}

// A data directory given relative to where the program was started still holds the files once
// the process works elsewhere: the name is made absolute when the machine is made.
TEST(HeadlessMachine, ARelativeDataDirectoryTakesNewFiles) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.file("data"));
  const std::filesystem::path before = std::filesystem::current_path();
  // Restores the directory even when an ASSERT returns early; declared after dir, it runs before
  // the temporary directory goes.
  struct Back {
    std::filesystem::path to;
    ~Back() { std::filesystem::current_path(to); }
  } back{before};
  std::filesystem::current_path(dir.path());
  HeadlessMachine m("data");
  std::filesystem::current_path(before);  // the machine must not depend on the process's directory
  FileHandle h;
  ASSERT_TRUE(m.disk().create("NEW.CFD", h));
  std::size_t written = 0;
  EXPECT_TRUE(m.disk().write(h, "abc", 3, written));
  EXPECT_TRUE(m.disk().close(h));
  EXPECT_EQ(std::filesystem::file_size(dir.file("data/NEW.CFD")), 3u);
}

}  // namespace
}  // namespace qs

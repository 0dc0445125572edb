/*
 * Checks the screen unit against the headless machine below it: attribute mapping, text wrapping,
 * cursor, key waits, tones and scrolling. The unit keeps a position, a key type and a key code of
 * its own, so some tests compare these with the machine's cursor and queue. Waits are measured on
 * the machine's clock.
 */
#include "ui/screen_unit.h"

#include <gtest/gtest.h>

#include "platform/headless_machine.h"
#include "support/temp_dir.h"

namespace qs::ui {
namespace {

struct ScreenUnitTest : ::testing::Test {
  test::TempDir dir;
  HeadlessMachine m{dir.path()};
};

TEST_F(ScreenUnitTest, AttributeMappingOnBothDisplays) {
  struct Case {
    std::uint8_t given, mono, colour;
  } cases[] = {{0x06, 0x07, 0x06}, {0x60, 0x70, 0x02}, {0x0E, 0x0F, 0x0E},
               {0x01, 0x07, 0x01}, {0xB0, 0xF0, 0x82}, {0x20, 0x70, 0x02}};
  for (const auto& c : cases) {
    // The mode is set before the unit is made, so that each unit starts on the display it is
    // tested for.
    m.set_video_mode(video::kText80Mono);
    ScreenUnit mono(m);
    // The cast makes a failure print the attribute as a number and not as a character.
    EXPECT_EQ(mono.map_attribute(c.given), c.mono) << int(c.given);
    m.set_video_mode(video::kText80Colour);
    ScreenUnit colour(m);
    EXPECT_EQ(colour.map_attribute(c.given), c.colour) << int(c.given);
  }
  m.set_video_mode(video::kText80Mono);
  // Without the foreground mask 0x06 stays as it is on the mono display, but a coloured background
  // still becomes 0x70.
  ScreenUnit nomask(m, ScreenUnit::Mapping::NoForegroundMask);
  EXPECT_EQ(nomask.map_attribute(0x06), 0x06);
  EXPECT_EQ(nomask.map_attribute(0x60), 0x70);
}

TEST_F(ScreenUnitTest, WriteStringWrapsAfterColumn79) {
  ScreenUnit s(m);
  s.set_cursor(5, 0);
  int r, c;
  // Eighty letters fill row 5 exactly, so the b starts row 6. The position handed back is the cell
  // after the last letter.
  s.write_string(std::string(80, 'a') + "bcdef", r, c, 0x06);
  EXPECT_EQ(r, 6);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(m.text_at(6, 0, 5), "bcdef");
  EXPECT_EQ(m.attr_at(6, 0), 0x06);
}

TEST_F(ScreenUnitTest, WriteTextInAreaWrapsByStartColumn) {
  ScreenUnit s(m);
  struct Case {
    int row, col;
    std::string text;
    int end_row, end_col;
  } cases[] = {{3, 70, "0123456789", 4, 17}, {8, 76, "INS ", 9, 76}, {0, 5, "abcdefghi", 1, 3}};
  for (const auto& c : cases) {
    s.set_cursor(c.row, c.col);
    int r, col;
    s.write_text_in_area(c.text, r, col, 0x06);
    EXPECT_EQ(r, c.end_row) << c.text;
    EXPECT_EQ(col, c.end_col) << c.text;
  }
  EXPECT_EQ(m.text_at(3, 70, 5), "01234");
  EXPECT_EQ(m.text_at(4, 12, 5), "56789");
  EXPECT_EQ(m.text_at(8, 76, 4), "INS ");
  EXPECT_EQ(m.text_at(1, 0, 3), "ghi");
}

TEST_F(ScreenUnitTest, RecolourKeepsCharactersAndPutsTheCursorBack) {
  ScreenUnit s(m);
  s.write_at(2, 10, "HELLO", 0x06);
  s.set_cursor(2, 10);
  s.recolour(5, 0x60);
  EXPECT_EQ(m.text_at(2, 10, 5), "HELLO");
  EXPECT_EQ(m.attr_at(2, 14), 0x02);
  EXPECT_EQ(m.screen().cursor_col(), 10);
  // The machine's cursor returns to column 10, but the unit's own column is left behind the
  // recoloured text, at 10 + 5.
  EXPECT_EQ(s.col(), 15);
}

TEST_F(ScreenUnitTest, TimedKeyWait) {
  ScreenUnit s(m);
  // Without a key: about 6 seconds for count 12.
  std::uint32_t t0 = m.ticks();
  EXPECT_FALSE(s.timed_key_wait(12));
  // A count of 12 lasts at least 108 ticks, which is 9 ticks, or about half a second, for each
  // count.
  EXPECT_GE(m.ticks() - t0, 108u);
  EXPECT_LE(m.ticks() - t0, 112u);

  // A key ends it at once and is consumed; only ESC says so. The wait's ESC is its caller's
  // answer: it leaves no escape flag behind for whatever comes next.
  m.type("x");
  t0 = m.ticks();
  EXPECT_FALSE(s.timed_key_wait(12));
  EXPECT_LE(m.ticks() - t0, 2u);
  EXPECT_EQ(m.keys_left(), 0u);
  m.type("{ESC}");
  EXPECT_TRUE(s.timed_key_wait(12));
  EXPECT_EQ(s.escape_flag, 0);
}

// The BIOS count starts again at midnight; the wait still lasts its whole length, whenever it
// starts (a deadline taken from the count would be reached at once just before midnight).
TEST_F(ScreenUnitTest, TimedKeyWaitLastsItsFullLengthAtAnyTimeOfDay) {
  const std::uint32_t starts[] = {0x180000 - 50, kTicksPerDay - 91 /* 23:59:55 */, kTicksPerDay - 1, 0, 0x80000};
  for (std::uint32_t start : starts) {
    ScreenUnit s(m);
    m.set_ticks(start);
    std::uint64_t t0 = m.elapsed_microseconds();
    s.timed_key_wait(12);
    // Elapsed time is used because the tick count falls back to 0 at midnight and a plain
    // difference would be wrong.
    EXPECT_GE(m.elapsed_microseconds() - t0, static_cast<std::uint64_t>(ticks_duration(108).count())) << start;
    EXPECT_EQ(s.key_type, KeyType::None) << start;
    // The count went on through midnight with it.
    EXPECT_GE((m.ticks() + kTicksPerDay - start) % kTicksPerDay, 108u) << start;
  }
}

// The old code survives an empty poll, so a caller must look at the key type before it uses the
// code.
TEST_F(ScreenUnitTest, PollKeyWithNoKeyLeavesTheCode) {
  ScreenUnit s(m);
  s.key_code = 77;
  s.poll_key();
  EXPECT_EQ(s.key_type, KeyType::None);
  EXPECT_EQ(s.key_code, 77);
  m.type("{F5}");
  s.poll_key();
  EXPECT_EQ(s.key_type, KeyType::Extended);
  EXPECT_EQ(s.key_code, 63);
}

TEST_F(ScreenUnitTest, VideoSetupSwitchesLocksOffAndAlertsAreLogged) {
  m.set_keyboard_flags(kbflag::kCapsLock | kbflag::kNumLock | 0x01);
  ScreenUnit s(m);
  // Only the two lock bits are cleared when the unit is made; the other bit set here stays.
  EXPECT_EQ(m.keyboard_flags(), 0x01);
  s.two_tone_alert();
  s.low_buzz();
  ASSERT_EQ(m.tones().size(), 3u);
  EXPECT_EQ(m.tones()[0].hertz, 1174u);
  EXPECT_EQ(m.tones()[1].hertz, 880u);
  EXPECT_EQ(m.tones()[2].use, ToneUse::Buzz);
}

TEST_F(ScreenUnitTest, ClearAndScroll) {
  ScreenUnit s(m);
  s.write_at(3, 0, "top", 0x06);
  s.write_at(4, 0, "next", 0x06);
  // The window is rows 3 and 4, so scrolling up loses "top" and blanks row 4; scrolling down then
  // brings "next" back to it.
  s.scroll_up(3, 0, 4, 10);
  EXPECT_EQ(m.text_at(3, 0, 4), "next");
  EXPECT_EQ(m.text_at(4, 0, 4), "    ");
  s.scroll_down(3, 0, 4, 10);
  EXPECT_EQ(m.text_at(4, 0, 4), "next");
  s.clear_window(0, 0, 24, 79);
  EXPECT_EQ(m.text_at(4, 0, 4), "    ");
  EXPECT_EQ(m.attr_at(4, 0), 0x07);
}

}  // namespace
}  // namespace qs::ui

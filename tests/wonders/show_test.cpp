#include "wonders/wonders.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "vocabulary/chain_exit.h"
#include "platform/frame_writer.h"
#include "platform/graphics_draw.h"
#include "platform/headless_machine.h"
#include "wonders/scenes.h"
#include "support/temp_dir.h"

namespace qs::wonders {
namespace {

// Scene 1's lines as given: (x1, y1, x2, y2).
constexpr int kScene1Lines[][4] = {
    {0, 140, 279, 140},   {180, 140, 180, 70},  {180, 70, 279, 70},   {180, 70, 279, 50},
    {220, 85, 240, 85},   {240, 85, 240, 105},  {240, 105, 220, 105}, {220, 105, 220, 85},
    {230, 85, 230, 105},  {220, 95, 240, 95},   {183, 140, 183, 120}, {183, 120, 180, 120},
    {140, 140, 140, 120}, {140, 120, 162, 120}, {162, 120, 162, 98},  {162, 98, 118, 98},
    {118, 98, 118, 120},  {118, 120, 119, 120}, {119, 120, 119, 128}, {119, 128, 127, 128},
    {127, 128, 127, 120}, {127, 120, 140, 120}, {123, 140, 123, 135}, {123, 135, 121, 135},
};

GraphicsScreen expected_scene1(bool upside_down) {
  GraphicsScreen g;
  g.clear();
  for (const auto& l : kScene1Lines) {
    auto Y = [&](int y) { return upside_down ? 190 - y : y; };
    draw_line(g, l[0], Y(l[1]), l[2], Y(l[3]), 3);
  }
  return g;
}

// The first picture the show draws in graphics mode.
struct FirstGraphicsFrame {
  std::optional<GraphicsScreen> frame;
  void operator()(Machine& m) {
    if (!frame && m.video_mode() == video::kGraphics320) frame = m.graphics();
  }
};

TEST(WondersScene1, TheSceneryStandsPixelForPixelWhereItIsGiven) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  FirstGraphicsFrame first;
  m.set_frame_sink([&](Machine& machine) { first(machine); });
  run_wonders(m, 0);
  ASSERT_TRUE(first.frame);
  // The scenery, then the two signs drawn from their anchors.
  GraphicsScreen want = expected_scene1(false);
  FrameSets sets;
  for (auto [slot_no, x, y] : {std::tuple{slot::kDoNotPush, 120, 101}, std::tuple{slot::kArrow, 123, 120}}) {
    PathPen pen;
    pen_point(want, pen, x, y, 3);
    draw_path(want, pen, sets.sign[static_cast<std::size_t>(slot_no - 1)]);
  }
  EXPECT_EQ(first.frame->pixels(), want.pixels());
  // The sign's words stay on the board; the arrow points down from it.
  GraphicsScreen lines = expected_scene1(false);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (!want.pixel(x, y) || lines.pixel(x, y)) continue;
      bool on_board = x > 118 && x < 162 && y > 98 && y < 120;
      bool arrow = x >= 121 && x <= 125 && y >= 120 && y <= 126;
      EXPECT_TRUE(on_board || arrow) << x << "," << y;
    }
  }
}

TEST(WondersScene1, UpsideDownItIsMirroredAboutY95) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.set_video_mode(video::kGraphics320);
  Show s(m);
  scene1_scenery(s, true);
  EXPECT_EQ(m.graphics().pixels(), expected_scene1(true).pixels());
  EXPECT_EQ(m.graphics().pixel(10, 50), 3);  // the ground hangs at y = 50
  set_colour(s, 0);
  scene1_scenery(s, true);
  EXPECT_EQ(m.graphics().pixels(), GraphicsScreen().pixels());
}

TEST(WondersShow, RunsFromTheTitleToTheEndWithoutKeys) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.type("x{ESC}{ENTER}");
  EXPECT_EQ(run_wonders(m, 0), 0);
  EXPECT_EQ(m.keys_left(), 3u);  // keys pressed during the show are not read
  EXPECT_EQ(m.video_mode(), video::kGraphics320);
  EXPECT_EQ(graphics_text_at(m.graphics(), 21, 16, 7), "THE END");
  EXPECT_EQ(m.returns_started(), 1);
  std::set<unsigned> hertz;
  for (const auto& t : m.tones()) {
    EXPECT_EQ(t.use, ToneUse::Effect);
    EXPECT_EQ(t.milliseconds, kClickMillis);
    hertz.insert(t.hertz);
  }
  EXPECT_EQ(hertz, (std::set<unsigned>{50, 55, 60, 65, 70}));
  // The pauses alone (title, before and after THE END) are 12000 counting steps.
  EXPECT_GT(m.elapsed_microseconds(), 12000u * kCountingStepMicros);
}

// CTL+C ends the show within a tenth of a second, wherever it stands, without the outside menu
// program; the other keys typed with it are left unread and shorten nothing.
TEST(WondersShow, CtlCEndsTheShow) {
  struct Case {
    const char* what;
    std::string keys;
    double at_seconds;  // when CTL+C comes
    std::uint8_t mode;  // the screen it finds
  } cases[] = {
      {"during the title pause", "x{CHR 3}y", 0, video::kText80Colour},
      {"half a minute into the scenes", "{WAIT 546}x{CHR 3}y", 30, video::kGraphics320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    HeadlessMachine m(dir.path());
    m.type(c.keys);
    EXPECT_EQ(run_wonders(m, 0), kBrokenStatus);
    EXPECT_EQ(m.keys_left(), 2u);
    EXPECT_EQ(m.returns_started(), 0);
    EXPECT_EQ(m.video_mode(), c.mode);
    EXPECT_GE(m.elapsed_microseconds(), static_cast<std::uint64_t>(c.at_seconds * 0.99e6));
    EXPECT_LE(m.elapsed_microseconds(), static_cast<std::uint64_t>(c.at_seconds * 1.01e6 + 150000));
  }
}

TEST(WondersShow, FramesCanBeWrittenAsPictures) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  FrameWriter writer(dir.file("frames"));
  ASSERT_TRUE(writer.ok());
  m.set_frame_sink([&](Machine& machine) { writer.write(machine); });
  run_wonders(m, 0);
  EXPECT_TRUE(writer.ok());
  EXPECT_GT(writer.frames_written(), 100);
  auto first = test::read_file(dir.file("frames/frame-00001.png"));  // the title, in text mode
  auto last = test::read_file(dir.file("frames/frame-" + std::to_string(writer.frames_written()).insert(0, 5 - std::to_string(writer.frames_written()).size(), '0') + ".png"));
  ASSERT_GT(first.size(), 33u);
  ASSERT_GT(last.size(), 33u);
  const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), last.begin()));
  auto be32 = [](const std::vector<std::uint8_t>& b, std::size_t at) {
    return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
  };
  EXPECT_EQ(be32(last, 16), 320);
  EXPECT_EQ(be32(last, 20), 200);
  EXPECT_EQ(last[24], 2);  // four colours, two bits a point
  EXPECT_EQ(be32(first, 16), 640);  // the 80-column title picture
}

TEST(WondersFrames, TheRowsOfAPictureHoldItsPoints) {
  // A tiny picture through the encoder: the stored deflate block holds the rows as they are.
  std::vector<std::uint8_t> px = {0, 1, 2, 3, 3, 2, 1, 0};
  auto png = encode_png(4, 2, 2, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, px);
  // Find IDAT and its raw rows: zlib header (2), block header (5), then filter byte and data.
  std::string all(png.begin(), png.end());
  auto at = all.find("IDAT");
  ASSERT_NE(at, std::string::npos);
  const std::uint8_t* raw = png.data() + at + 4 + 2 + 5;
  EXPECT_EQ(raw[0], 0);
  EXPECT_EQ(raw[1], 0x1B);  // 00 01 10 11
  EXPECT_EQ(raw[2], 0);
  EXPECT_EQ(raw[3], 0xE4);  // 11 10 01 00
}

TEST(WondersCalibration, MeasuresAgainWhenTheClockPassesMidnight) {
  test::TempDir dir;
  HeadlessMachine m(dir.path());
  m.set_ticks(kTicksPerDay - 3);  // midnight comes during the first count
  double f = calibrate(m);
  EXPECT_EQ(m.elapsed_microseconds(), 2u * 500 * kCountingStepMicros);  // counted twice
  // 500 steps of a millisecond: about 40 steps make 1/25 second (the clock ticks coarsely).
  EXPECT_GT(f, 35.0);
  EXPECT_LT(f, 42.0);
}

// A clock that never moves on.
class StoppedClock : public HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;
  std::uint32_t ticks() override { return 1000; }
};

TEST(WondersCalibration, AClockThatDoesNotMoveIsNeverDividedBy) {
  test::TempDir dir;
  StoppedClock m(dir.path());
  double f = calibrate(m);
  EXPECT_DOUBLE_EQ(f, 20.0 * kTicksPerSecond);
}

TEST(WondersTitle, TheTitlePictureGoesIntoDisplayMemory) {
  {
    // The shipped picture (from the system directory): an 80-column screen with its border.
    test::TempDir dir;
    HeadlessMachine m(dir.path(), QUILLSET_SOURCE_DIR "/data");
    title_picture(m);
    EXPECT_EQ(m.screen().at(0, 0).ch, 201);
    EXPECT_EQ(m.screen().at(24, 79).ch, 188);
    EXPECT_EQ(m.text_at(8, 25, 29), "A CARTOON IN SEVENTEEN SCENES");
    EXPECT_FALSE(m.screen().cursor_visible());
  }
  {
    // A picture in the current directory comes first; without a BSAVE header it is loaded as is.
    test::TempDir dir;
    test::write_file(dir.file("WONDERS.BLD"), std::vector<std::uint8_t>{'A', 0x1F, 'B', 0x2E});
    HeadlessMachine m(dir.path(), QUILLSET_SOURCE_DIR "/data");
    title_picture(m);
    EXPECT_EQ(m.screen().at(0, 0), (Cell{'A', 0x1F}));
    EXPECT_EQ(m.screen().at(0, 1), (Cell{'B', 0x2E}));
  }
  {
    // No picture anywhere: a plain title.
    test::TempDir dir;
    HeadlessMachine m(dir.path(), dir.path());
    title_picture(m);
    EXPECT_EQ(m.text_at(10, 33, 13), "W O N D E R S");
  }
  {
    // A header that promises more than the file holds loads what is there.
    test::TempDir dir;
    test::write_file(dir.file("wonders.bld"), std::vector<std::uint8_t>{0xFD, 0, 0xB8, 0, 0, 0xFF, 0xFF, 'Z', 0x07});
    HeadlessMachine m(dir.path(), dir.path());
    title_picture(m);
    EXPECT_EQ(m.screen().at(0, 0), (Cell{'Z', 0x07}));
  }
}

}  // namespace
}  // namespace qs::wonders

/*
 * Checks the path drawing and the cartoon's frame sets by the points they leave on a graphics
 * screen. Most tests clear a screen, set a PathPen at an anchor with pen_point, draw a path and
 * compare the lit points or the whole pixel buffer with what is expected. The helper frame() does
 * this for one slot of a frame set, optionally turned, and lit() collects the points whose colour
 * is not 0. One test compares the strings of the sets themselves, and the last writes text and
 * reads it back.
 */
#include "platform/path_string.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/graphics_draw.h"
#include "wonders/frame_sets.h"

namespace qs::wonders {
namespace {

using Points = std::set<std::pair<int, int>>;

Points lit(const GraphicsScreen& g) {
  Points p;
  for (int y = 0; y < GraphicsScreen::kHeight; ++y)
    for (int x = 0; x < GraphicsScreen::kWidth; ++x)
      if (g.pixel(x, y)) p.insert({x, y});
  return p;
}

// Draws a frame the way the show does: a point at the anchor, then X and the slot.
void frame(GraphicsScreen& g, const std::array<std::string, kSlots>& set, int slot, int x, int y, int angle,
           std::uint8_t colour) {
  PathPen pen;
  pen_point(g, pen, x, y, colour);
  std::string path = "X" + std::to_string(slot) + ";";
  // The turn goes in front of the slot and is taken back behind it: slot 3 at 180 becomes
  // "ta180X3;ta0".
  if (angle) path = "ta" + std::to_string(angle) + path + "ta0";
  draw_path(g, pen, path, [&](int n) -> std::string_view {
    // Slots count from 1 in a path but from 0 in the array. A number outside the set yields an
    // empty path, so the lookup cannot run past the array.
    return n >= 1 && n <= kSlots ? std::string_view(set[static_cast<std::size_t>(n - 1)]) : std::string_view();
  });
}

TEST(PathString, TheArrowFromItsAnchor) {
  GraphicsScreen g;
  g.clear();
  PathPen pen;
  pen_point(g, pen, 123, 120, 3);
  draw_path(g, pen, "d6h2f2e2");
  // d6 runs down to (123,126), h2 up and left to (121,124), f2 back to the tip, and e2 up and
  // right to (125,124), where the pen stays.
  Points want = {{123, 120}, {123, 121}, {123, 122}, {123, 123}, {123, 124}, {123, 125}, {123, 126},
                 {122, 125}, {121, 124}, {124, 125}, {125, 124}};
  EXPECT_EQ(lit(g), want);
  EXPECT_EQ(pen.x, 125);
  EXPECT_EQ(pen.y, 124);
  EXPECT_EQ(g.pixel(123, 126), 3);
}

TEST(PathString, BlindMovesUnitsTurnsAndCase) {
  struct Case {
    const char* path;
    Points want;
  } cases[] = {
      {"Br2 u2", {{10, 10}, {12, 10}, {12, 9}, {12, 8}}},  // B moves without drawing; blanks ignored
      {"s8r", {{10, 10}, {11, 10}, {12, 10}}},            // s8: two points a unit
      {"ta90R2", {{10, 10}, {10, 9}, {10, 8}}},           // turned a quarter counter-clockwise
      {"TA180e", {{10, 10}, {9, 11}}},                    // upside down, in capitals
      {"a1d1", {{10, 10}, {11, 10}}},                     // a quarter turn by A
      {"nr3d", {{10, 10}, {11, 10}, {12, 10}, {13, 10}, {10, 11}}},  // N draws and goes back
  };
  for (const auto& c : cases) {
    GraphicsScreen g;
    g.clear();
    PathPen pen;
    pen_point(g, pen, 10, 10, 3);
    draw_path(g, pen, c.path);
    EXPECT_EQ(lit(g), c.want) << c.path;
  }
}

TEST(PathString, XDrawsASlotAndCannotLoopForever) {
  GraphicsScreen g;
  g.clear();
  PathPen pen;
  pen_point(g, pen, 50, 50, 3);
  draw_path(g, pen, "X1;X1;", [](int n) -> std::string_view { return n == 1 ? "r" : ""; });
  EXPECT_EQ(lit(g), (Points{{50, 50}, {51, 50}, {52, 50}}));
  // A slot that names itself stops after a bounded depth.
  draw_path(g, pen, "X2", [](int) -> std::string_view { return "rX2"; });
  // The pen stood at (52,50) after the first path and each level moves one point right, so a lit
  // (60,50) needs at least eight levels.
  EXPECT_GT(g.pixel(60, 50), 0);
}

TEST(FrameSets, TheUpsideDownSetComesFromTheWalkingSet) {
  FrameSets sets;
  EXPECT_EQ(sets.upside_down[0], "RUL2DEUE3G2L2H2F2EU2E3G3H3");
  EXPECT_EQ(sets.upside_down[11], "U");
  EXPECT_EQ(sets.lying[3], "uBu2ureu2hl3g");
  EXPECT_EQ(sets.sign[3], "d6h2f2e2");
  EXPECT_EQ(sets.lying[11], "u");
  for (int i = 4; i < kSlots; ++i) EXPECT_EQ(sets.sign[static_cast<std::size_t>(i)], "d");
}

TEST(FrameSets, WalkingFramesTurnedUpsideDownEqualTheUpsideDownSet) {
  FrameSets sets;
  for (int slot = 1; slot <= kSlots; ++slot) {
    GraphicsScreen turned, stored;
    turned.clear();
    stored.clear();
    frame(turned, sets.walking, slot, 100, 100, 180, 3);
    frame(stored, sets.upside_down, slot, 100, 100, 0, 3);
    EXPECT_EQ(turned.pixels(), stored.pixels()) << "slot " << slot;
    // Two empty screens would also compare equal. The anchor alone is one point, so more than one
    // shows that the slot drew something.
    EXPECT_GT(lit(stored).size(), 1u) << "slot " << slot;
  }
}

TEST(FrameSets, AFrameErasedWhereItWasDrawnLeavesNothing) {
  FrameSets sets;
  const std::array<std::string, kSlots>* all[] = {&sets.walking, &sets.lying, &sets.sign, &sets.upside_down};
  for (const auto* set : all) {
    for (int slot = 1; slot <= kSlots; ++slot) {
      for (int angle : {0, 180, 225, 270, 315}) {
        GraphicsScreen g;
        g.clear();
        frame(g, *set, slot, 140, 100, angle, 3);
        // Without this check a frame that draws nothing would pass the erasing test below.
        ASSERT_FALSE(lit(g).empty());
        frame(g, *set, slot, 140, 100, angle, 0);
        EXPECT_TRUE(lit(g).empty()) << "slot " << slot << " angle " << angle;
      }
    }
  }
}

TEST(GraphicsText, WritesAndReadsBackInTheTextGrid) {
  GraphicsScreen g;
  g.clear();
  draw_graphics_text(g, 21, 16, "THE END");
  EXPECT_EQ(graphics_text_at(g, 21, 16, 7), "THE END");
  EXPECT_EQ(graphics_text_at(g, 21, 15, 1), " ");
  // With cells of 8 by 8 points this is (129,168), one point in from the left edge of the cell.
  EXPECT_GT(g.pixel(16 * 8 + 1, 21 * 8), 0);  // the T's bar on the cell's top row
}

}  // namespace
}  // namespace qs::wonders

// Scenes 2 to 16: the journey from the mountain top through chutes, tunnels, the mine cart and
// the lift back to the button. Coordinates are points of the 320 x 200 screen; the scenery
// keeps to x 0 to 279.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "wonders/scenes.h"

namespace qs::wonders {

void scene_1(Show& s);
void scene_17(Show& s);

namespace {

constexpr Look kLying{slot::kLying};
constexpr Look kSliding{slot::kSliding};

// Alternating crawl poses.
void crawl(Show& s, int x, int y, int dx, int steps) {
  for (int i = 0; i < steps; ++i, x += dx) {
    figure_step(s, {i % 2 ? slot::kCrawling2 : slot::kCrawling}, x, y, 2, [] {});
  }
}

void show_still(Show& s, int slot_no, int x, int y, int steps, int angle = 0) { flash_frame(s, slot_no, x, y, steps, angle); }

// Scene 2: the mountain.
void scene_2(Show& s) {
  clear_scene(s);
  polyline(s, {20, 190, 35, 165, 45, 172, 60, 140, 70, 148, 80, 120});
  line(s, 80, 120, 120, 120, 2);
  polyline(s, {120, 120, 135, 145, 145, 138, 160, 170, 170, 162, 180, 190});
  use_frames(s, FrameSet::UpsideDown);
  pause(s, 500);
  move_figure(s, {100, 10, 0, 6, 18, {1, &kFallCycle}, 60, 1});
  click(s, 60);
  draw_frame(s, slot::kStanding, 100, 118);
  use_frames(s, FrameSet::Lying);
  show_still(s, slot::kYeow, 50, 100, 1200);
  use_frames(s, FrameSet::UpsideDown);
  set_colour(s, 0);
  draw_frame(s, slot::kStanding, 100, 118);
  set_colour(s, 3);
  line(s, 80, 120, 120, 120, 2);  // the summit the figure stood on
  use_frames(s, FrameSet::Lying);
  move_figure(s, {100, 108, 6, -5, 20, kSliding, 50, 1});
  pause(s, 500);
}

// Scene 3: the cliff and the ledge.
void scene_3(Show& s) {
  clear_scene(s);
  polyline(s, {100, 190, 100, 120, 279, 120});
  polyline(s, {279, 60, 120, 60, 60, 0});
  use_frames(s, FrameSet::Lying);
  pause(s, 500);
  move_figure(s, {4, 46, 6, 4, 16, kSliding, 50, 1});
  click(s, 50);
  show_still(s, slot::kLying, 104, 114, 800);
  use_frames(s, FrameSet::Walking);
  show_still(s, 2, 108, 110, 400);
  show_still(s, slot::kStanding, 108, 110, 500);
  Point at = move_figure(s, {108, 110, 2, 0, 36, {1, &kWalkCycle}, 70, 2});
  move_figure(s, {at.x, 110, 4, 0, 22, {1, &kRunCycle}, 60, 1});
  pause(s, 500);
}

// Scene 4: the corridor with the pit and the rope.
void scene_4(Show& s) {
  clear_scene(s);
  line(s, 0, 60, 279, 60);
  polyline(s, {0, 120, 110, 120, 110, 199});
  polyline(s, {170, 199, 170, 120, 279, 120});
  line(s, 140, 61, 140, 100);
  use_frames(s, FrameSet::Walking);
  pause(s, 500);
  move_figure(s, {2, 110, 4, 0, 26, {1, &kRunCycle}, 0, 1});
  // It catches the rope and swings across, the rope redrawn at each angle.
  line(s, 140, 61, 140, 100, 0);
  for (int i = 0; i <= 10; ++i) {
    double a = (-40.0 + 8.0 * i) * std::numbers::pi / 180.0;
    int ex = 140 + static_cast<int>(std::lround(40 * std::sin(a)));
    int ey = 61 + static_cast<int>(std::lround(40 * std::cos(a)));
    figure_step(s, {slot::kStanding}, ex, ey, 2, [&] { line(s, 140, 61, ex, ey); });
  }
  line(s, 140, 61, 140, 100);
  use_frames(s, FrameSet::Lying);
  show_still(s, slot::kLying, 176, 114, 600);
  crawl(s, 178, 114, 2, 45);
  pause(s, 400);
}

// Scene 5: the chute.
void scene_5(Show& s) {
  clear_scene(s);
  polyline(s, {0, 80, 180, 80, 279, 179});
  polyline(s, {0, 100, 180, 100, 279, 199});
  use_frames(s, FrameSet::Lying);
  pause(s, 500);
  crawl(s, 0, 94, 2, 88);
  move_figure(s, {184, 94, 4, 4, 22, {slot::kLying, nullptr, 315}, 55, 1});
  pause(s, 400);
}

// Scene 6: the ramp and the lined channel.
void scene_6(Show& s) {
  clear_scene(s);
  polyline(s, {0, 20, 100, 120, 279, 120});
  polyline(s, {0, 40, 100, 140, 279, 140});
  line(s, 100, 121, 279, 121, 1);
  line(s, 100, 139, 279, 139, 1);
  use_frames(s, FrameSet::Lying);
  pause(s, 500);
  move_figure(s, {2, 28, 4, 4, 23, {slot::kLying, nullptr, 315}, 55, 1});
  move_figure(s, {100, 128, 6, 0, 29, kLying, 50, 1});
  click(s, 60);
  pause(s, 300);
}

// Scene 7: the channel ends as a table top.
void scene_7(Show& s) {
  clear_scene(s);
  line(s, 0, 120, 200, 120);
  line(s, 0, 140, 200, 140);
  line(s, 0, 121, 200, 121, 1);
  line(s, 0, 139, 200, 139, 1);
  line(s, 150, 140, 150, 190);
  line(s, 190, 140, 190, 190);
  line(s, 0, 190, 279, 190);
  use_frames(s, FrameSet::Lying);
  pause(s, 500);
  move_figure(s, {0, 128, 6, 0, 32, kLying, 60, 1});
  draw_frame(s, slot::kLying, 192, 128);
  show_still(s, slot::kQuestion, 190, 126, 1000);
  set_colour(s, 0);
  draw_frame(s, slot::kLying, 192, 128);
  set_colour(s, 3);
  move_figure(s, {166, 132, 0, 6, 9, {slot::kLying, nullptr, 270}, 60, 1});
  pause(s, 400);
}

// Scene 8: the shaft and the waiting cart.
void scene_8(Show& s) {
  clear_scene(s);
  polyline(s, {120, 0, 120, 120, 0, 120});
  polyline(s, {160, 0, 160, 120, 279, 120});
  line(s, 0, 150, 279, 150);
  use_frames(s, FrameSet::Lying);
  draw_frame(s, slot::kCart, 133, 139);
  pause(s, 800);
  use_frames(s, FrameSet::Walking);
  move_figure(s, {140, 0, 0, 6, 21, {slot::kStanding}, 0, 1});
  click(s, 60);
  use_frames(s, FrameSet::Lying);
  set_colour(s, 0);
  draw_frame(s, slot::kCart, 133, 139);
  set_colour(s, 3);
  // It rolls off to the left with its rider, the wheels turning.
  int x = 133;
  for (int i = 0; i < 45; ++i, x -= 3) {
    figure_step(s, {slot::kCart + i % 4}, x, 139, 1, [&] { draw_frame(s, slot::kLying, x + 1, 137); });
    click(s, 50);
  }
  pause(s, 300);
}

// Scene 9: the rail with its dips.
int rail_y(int x) {
  static constexpr int kRail[][2] = {{279, 150}, {200, 150}, {190, 170}, {170, 148}, {140, 156},
                                     {100, 166}, {40, 150},  {0, 150}};
  for (std::size_t i = 0; i + 1 < std::size(kRail); ++i) {
    int x1 = kRail[i][0], y1 = kRail[i][1], x2 = kRail[i + 1][0], y2 = kRail[i + 1][1];
    if (x <= x1 && x >= x2) return y1 + (y2 - y1) * (x1 - x) / (x1 - x2);
  }
  return 150;
}

void rail(Show& s) { polyline(s, {279, 150, 200, 150, 190, 170, 170, 148, 140, 156, 100, 166, 40, 150, 0, 150}); }

void scene_9(Show& s) {
  clear_scene(s);
  rail(s);
  use_frames(s, FrameSet::Lying);
  pause(s, 500);
  for (int i = 0, x = 262; x >= 0; ++i, x -= 3) {
    // The wheels ride on the highest point of the rail under the cart.
    int top = 200;
    for (int w = x; w <= x + 14; ++w) top = std::min(top, rail_y(w));
    int y = top - 11;
    figure_step(s, {slot::kCart + i % 4}, x, y, 1, [&] { draw_frame(s, slot::kLying, x + 1, y - 2); });
    rail(s);  // where a wheel touched it
    click(s, 50);
  }
  pause(s, 300);
}

// Scene 10: the cart arrives at the raised floor; the figure climbs out.
void scene_10(Show& s) {
  clear_scene(s);
  polyline(s, {0, 120, 100, 120, 100, 150, 130, 150, 130, 170, 279, 170});
  use_frames(s, FrameSet::Lying);
  pause(s, 500);
  int x = 262;
  for (int i = 0; x > 136; ++i, x -= 3) {
    figure_step(s, {slot::kCart + i % 4}, x, 159, 1, [&] { draw_frame(s, slot::kLying, x + 1, 157); });
    click(s, 50);
  }
  draw_frame(s, slot::kCart, x, 159);
  pause(s, 600);
  use_frames(s, FrameSet::Walking);
  // Climbing out: up over the rim, onto the low floor, onto the raised one.
  const int climb[][2] = {{x + 6, 150}, {x + 2, 144}, {x - 4, 140}, {116, 140}, {106, 126}, {98, 110}};
  for (const auto& p : climb) {
    figure_step(s, {2}, p[0], p[1], 4, [] {});
    click(s, 65);
  }
  move_figure(s, {96, 110, -2, 0, 47, {1, &kWalkLeftCycle}, 70, 2});
  pause(s, 300);
}

// Scene 11: under the shaft; the figure falls up it.
void scene_11(Show& s) {
  clear_scene(s);
  line(s, 0, 170, 279, 170);
  polyline(s, {0, 120, 120, 120, 120, 0});
  polyline(s, {160, 0, 160, 120, 279, 120});
  line(s, 89, 121, 89, 169, 2);
  line(s, 191, 121, 191, 169, 2);
  use_frames(s, FrameSet::Walking);
  pause(s, 500);
  move_figure(s, {276, 160, -2, 0, 68, {1, &kWalkLeftCycle}, 65, 2});
  line(s, 191, 121, 191, 169, 2);  // the post the figure walked past
  draw_frame(s, slot::kStanding, 140, 160);
  use_frames(s, FrameSet::Lying);
  show_still(s, slot::kQuestion, 140, 158, 1000);
  use_frames(s, FrameSet::Walking);
  set_colour(s, 0);
  draw_frame(s, slot::kStanding, 140, 160);
  set_colour(s, 3);
  use_frames(s, FrameSet::UpsideDown);
  show_still(s, slot::kStanding, 140, 169, 600);
  move_figure(s, {140, 163, 0, -6, 29, {1, &kFallCycle}, 60, 1});
  pause(s, 300);
}

// Scene 12: out of the shaft, along the ceiling, into the chute.
void scene_12(Show& s) {
  clear_scene(s);
  line(s, 0, 40, 279, 40);
  line(s, 109, 41, 109, 70, 2);
  polyline(s, {120, 199, 120, 80, 115, 80, 0, 195});
  polyline(s, {160, 199, 160, 80, 279, 80});
  line(s, 95, 80, 0, 175);
  use_frames(s, FrameSet::UpsideDown);
  pause(s, 500);
  move_figure(s, {140, 194, 0, -6, 25, {1, &kFallCycle}, 0, 1});
  click(s, 50);
  // Upside down, the walking poses walk to the left.
  Point at = move_figure(s, {140, 50, -2, 0, 13, {1, &kWalkCycle}, 50, 2});
  line(s, 109, 41, 109, 70, 2);
  show_still(s, slot::kStanding, at.x, 50, 500);
  move_figure(s, {at.x, 50, -2, 6, 5, {slot::kStanding}, 0, 1});
  line(s, 109, 41, 109, 70, 2);
  use_frames(s, FrameSet::Lying);
  move_figure(s, {96, 92, -4, 4, 22, {slot::kLying, nullptr, 225}, 55, 1});
  pause(s, 300);
}

// Scene 13: the long slope; the figure turns over, gets up, stumbles and runs.
void scene_13(Show& s) {
  clear_scene(s);
  polyline(s, {279, 20, 199, 100, 0, 100});
  polyline(s, {279, 40, 199, 120, 0, 120});
  use_frames(s, FrameSet::Lying);
  pause(s, 500);
  move_figure(s, {276, 34, -4, 4, 18, {slot::kLying, nullptr, 225}, 55, 1});
  show_still(s, slot::kLying, 200, 112, 300, 225);
  show_still(s, slot::kLying, 196, 104, 300, 270);
  show_still(s, slot::kLying, 182, 114, 500);
  click(s, 50);
  use_frames(s, FrameSet::Walking);
  show_still(s, 2, 184, 110, 400);
  Point at = move_figure(s, {184, 110, -2, 0, 20, {1, &kWalkLeftCycle}, 50, 2});
  s.step = 0;
  at = move_figure(s, {at.x, 110, -2, 0, 9, {1, &kStumbleCycle}, 50, 2});
  move_figure(s, {at.x, 110, -4, 0, 32, {1, &kWalkLeftCycle}, 70, 1});
  pause(s, 300);
}

// Scene 14: the lift.
void scene_14(Show& s) {
  clear_scene(s);
  auto pole = [&] { bar(s, 150, 0, 153, 199, 3); };
  pole();
  line(s, 110, 0, 110, 199);
  line(s, 154, 120, 279, 120);
  line(s, 200, 90, 279, 90);
  polyline(s, {200, 0, 200, 90});
  bar(s, 124, 120, 153, 121, 3);
  use_frames(s, FrameSet::Walking);
  pause(s, 500);
  move_figure(s, {276, 110, -2, 0, 68, {1, &kWalkLeftCycle}, 65, 2});
  pole();
  bar(s, 124, 120, 153, 121, 3);
  pause(s, 500);
  bar(s, 124, 120, 153, 121, 0);
  pole();
  for (int y = 120; y <= 188; y += 2) {
    figure_step(s, {slot::kStanding}, 140, y - 10, 1, [&] { bar(s, 124, y, 153, y + 1, s.colour); });
    pole();
    click(s, 65);
  }
  pause(s, 300);
}

// Scene 15: the bottom of the lift shaft; thrown up along the wall.
void scene_15(Show& s) {
  clear_scene(s);
  auto pole = [&] { bar(s, 150, 0, 153, 179, 3); };
  pole();
  line(s, 110, 0, 110, 180);
  line(s, 0, 180, 279, 180);
  line(s, 180, 180, 279, 81);
  use_frames(s, FrameSet::Walking);
  pause(s, 400);
  for (int y = 0; y <= 178; y += 4) {
    figure_step(s, {slot::kStanding}, 140, y - 10, 1, [&] { bar(s, 124, y, 153, y + 1, s.colour); });
    pole();
    click(s, 65);
  }
  bar(s, 124, 178, 153, 179, 3);
  show_still(s, slot::kStanding, 140, 168, 500);
  Point at = move_figure(s, {140, 168, 2, 0, 16, {1, &kWalkCycle}, 65, 2});
  pole();
  use_frames(s, FrameSet::Lying);
  move_figure(s, {at.x + 4, 164, 6, -6, 16, {slot::kSliding, nullptr, 315}, 50, 1});
  pause(s, 300);
}

// Scene 16: over the ledge. PHEW!
void scene_16(Show& s) {
  clear_scene(s);
  polyline(s, {0, 140, 30, 110, 30, 0});
  polyline(s, {279, 190, 209, 120, 140, 120, 140, 199});
  use_frames(s, FrameSet::Lying);
  pause(s, 400);
  s.step = 0;
  Point at = move_figure(s, {36, 186, 4, -3, 22, {1, &kTumbleCycle}, 60, 1});
  (void)at;  // where the figure stops is not needed here
  use_frames(s, FrameSet::Walking);
  const int climb[][2] = {{126, 118}, {132, 112}, {140, 108}, {146, 110}};
  for (const auto& p : climb) {
    figure_step(s, {2}, p[0], p[1], 4, [] {});
    click(s, 60);
  }
  draw_frame(s, slot::kStanding, 150, 110);
  use_frames(s, FrameSet::Sign);
  show_still(s, slot::kPhew, 215, 95, 1500);
  use_frames(s, FrameSet::Walking);
  set_colour(s, 0);
  draw_frame(s, slot::kStanding, 150, 110);
  set_colour(s, 3);
  Point p = move_figure(s, {150, 110, 2, 0, 30, {1, &kWalkCycle}, 60, 2});
  move_figure(s, {p.x, 108, 2, 2, 34, {1, &kWalkCycle}, 60, 2});
  pause(s, 300);
}

}  // namespace

void play_scene(Show& s, int number) {
  static constexpr void (*kScene[kScenes])(Show&) = {
      scene_1,  scene_2,  scene_3,  scene_4,  scene_5,  scene_6,  scene_7,  scene_8, scene_9,
      scene_10, scene_11, scene_12, scene_13, scene_14, scene_15, scene_16, scene_17};
  if (number >= 1 && number <= kScenes) kScene[number - 1](s);
}

}  // namespace qs::wonders

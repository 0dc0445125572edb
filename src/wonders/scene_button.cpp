// Scene 1, the button, exactly as the story begins, and scene 17, where it ends.
#include "wonders/scenes.h"

namespace qs::wonders {
namespace {

constexpr unsigned kClick1 = 60;

}  // namespace

void scene1_scenery(Show& s, bool upside_down) {
  auto Y = [upside_down](int y) { return upside_down ? 190 - y : y; };
  auto l = [&](int x1, int y1, int x2, int y2) { line(s, x1, Y(y1), x2, Y(y2)); };
  l(0, 140, 279, 140);  // the ground
  l(180, 140, 180, 70);  // the house: wall, eave, roof
  l(180, 70, 279, 70);
  l(180, 70, 279, 50);
  l(220, 85, 240, 85);  // the window and its bars
  l(240, 85, 240, 105);
  l(240, 105, 220, 105);
  l(220, 105, 220, 85);
  l(230, 85, 230, 105);
  l(220, 95, 240, 95);
  l(183, 140, 183, 120);  // the door jamb
  l(183, 120, 180, 120);
  l(140, 140, 140, 120);  // the signpost and its board
  l(140, 120, 162, 120);
  l(162, 120, 162, 98);
  l(162, 98, 118, 98);
  l(118, 98, 118, 120);
  l(118, 120, 119, 120);
  l(119, 120, 119, 128);  // the small box under the board's left end
  l(119, 128, 127, 128);
  l(127, 128, 127, 120);
  l(127, 120, 140, 120);
  l(123, 140, 123, 135);  // the button
  l(123, 135, 121, 135);
}

namespace {

void signs(Show& s, bool upside_down) {
  use_frames(s, FrameSet::Sign);
  if (!upside_down) {
    draw_frame(s, slot::kDoNotPush, 120, 101);
    draw_frame(s, slot::kArrow, 123, 120);
  } else {
    draw_frame(s, slot::kIToldYou, 122, 73);
    draw_frame(s, slot::kArrow, 123, 70, 180);
  }
}

void question_mark(Show& s, int x, int y, int steps) {
  use_frames(s, FrameSet::Lying);
  flash_frame(s, slot::kQuestion, x, y, steps);
  use_frames(s, FrameSet::Walking);
}

}  // namespace

void scene_1(Show& s) {
  clear_scene(s);
  scene1_scenery(s, false);
  signs(s, false);
  pause(s, 800);

  use_frames(s, FrameSet::Walking);
  move_figure(s, {3, 130, 2, 0, 40, {1, &kWalkCycle}, kClick1, 2});
  draw_frame(s, slot::kStanding, 82, 130);
  pause(s, 300);
  question_mark(s, 82, 128, 1000);
  set_colour(s, 0);
  draw_frame(s, slot::kStanding, 82, 130);
  set_colour(s, 3);
  move_figure(s, {83, 130, 2, 0, 17, {1, &kWalkCycle}, kClick1, 2});

  // The arm reaches out and presses the button.
  draw_frame(s, slot::kStanding, 115, 130);
  pause(s, 500);
  line(s, 116, 133, 120, 135);
  click(s, kClick1);
  pause(s, 600);
  line(s, 116, 133, 120, 135, 0);
  pause(s, 300);

  // Everything goes, and comes back upside down.
  set_colour(s, 0);
  draw_frame(s, slot::kStanding, 115, 130);
  scene1_scenery(s, false);
  signs(s, false);
  pause(s, 500);
  set_colour(s, 3);
  scene1_scenery(s, true);
  signs(s, true);
  use_frames(s, FrameSet::UpsideDown);
  draw_frame(s, slot::kStanding, 113, 63);
  pause(s, 1000);
  set_colour(s, 0);
  draw_frame(s, slot::kStanding, 113, 63);
  set_colour(s, 3);
  move_figure(s, {113, 63, 0, 6, 22, {1, &kFallCycle}, kClick1, 1});
  pause(s, 500);
}

void scene_17(Show& s) {
  clear_scene(s);
  polyline(s, {0, 120, 279, 120});
  polyline(s, {150, 120, 150, 100, 172, 100, 172, 78, 128, 78, 128, 100, 129, 100});
  polyline(s, {129, 100, 129, 108, 137, 108, 137, 100, 150, 100});
  polyline(s, {133, 120, 133, 115, 131, 115});
  use_frames(s, FrameSet::Sign);
  draw_frame(s, slot::kDoNotPush, 130, 81);
  draw_frame(s, slot::kArrow, 133, 100);
  pause(s, 600);

  use_frames(s, FrameSet::Walking);
  move_figure(s, {3, 110, 2, 0, 45, {1, &kWalkCycle}, 60, 2});
  draw_frame(s, slot::kStanding, 92, 110);
  pause(s, 300);
  question_mark(s, 92, 108, 1000);
  set_colour(s, 0);
  draw_frame(s, slot::kStanding, 92, 110);
  set_colour(s, 3);
  move_figure(s, {93, 110, 2, 0, 16, {1, &kWalkCycle}, 55, 2});
  draw_frame(s, slot::kStanding, 125, 110);
  pause(s, 500);
  line(s, 126, 113, 130, 115);
  click(s, 60);
  pause(s, 500);
  line(s, 126, 113, 130, 115, 0);

  // The board now says what it thinks of that.
  use_frames(s, FrameSet::Sign);
  set_colour(s, 0);
  draw_frame(s, slot::kDoNotPush, 130, 81);
  set_colour(s, 3);
  draw_frame(s, slot::kIToldYou, 132, 81);
  pause(s, 1200);

  use_frames(s, FrameSet::Walking);
  set_colour(s, 0);
  draw_frame(s, slot::kStanding, 125, 110);
  set_colour(s, 3);
  s.step = 0;
  Point at = move_figure(s, {125, 110, -2, 0, 9, {1, &kStumbleCycle}, 50, 2});
  draw_frame(s, slot::kStanding, at.x, at.y);
  pause(s, 400);

  // A puff of smoke comes down on the figure, and when it clears the figure is gone.
  use_frames(s, FrameSet::Lying);
  flash_frame(s, slot::kCloud, 80, 40, 400);
  flash_frame(s, slot::kCloud, 80, 90, 400);
  use_frames(s, FrameSet::Walking);
  set_colour(s, 0);
  draw_frame(s, slot::kStanding, at.x, at.y);
  set_colour(s, 3);
  use_frames(s, FrameSet::Lying);
  click(s, 50);
  flash_frame(s, slot::kCloud, 80, 120, 1200);
  // The cloud took the ground under it along; the ground is laid again.
  polyline(s, {0, 120, 279, 120});
  polyline(s, {133, 120, 133, 115, 131, 115});
  pause(s, 800);
}

}  // namespace qs::wonders

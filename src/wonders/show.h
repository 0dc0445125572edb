// The drawing show's state and the few things every scene does with it: draw lines in the pen
// colour, draw a frame from the frame table at an anchor, move a figure by drawing a frame,
// waiting, erasing it and drawing the next a little further on, click the speaker, and pause.
// Waits are counted in counting steps; the short waits between animation steps are the
// calibrated F steps (1/25 second) or 2F, the pauses between stages fixed counts.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "platform/path_string.h"
#include "wonders/frame_sets.h"

namespace qs::wonders {

// One counting step lasts a millisecond of the machine's clock.
inline constexpr unsigned kCountingStepMicros = 1000;
// A click: 0.2 clock ticks.
inline constexpr unsigned kClickMillis = 11;

struct Show {
  explicit Show(Machine& machine) : m(machine) {}
  Machine& m;
  FrameSets sets;
  FrameTable table;
  PathPen pen;
  std::uint8_t colour = 3;  // 3 draws, 0 erases
  double factor = 40.0;     // F: counting steps in 1/25 second, measured at start
  int step = 0;             // the cycle-table step counter
};

// What a moving figure shows at each step: one frame throughout, or the frames of a cycle group.
struct Look {
  int slot = 1;
  const Cycle* cycle = nullptr;
  int angle = 0;  // 0, 180, 225, 270 or 315
  int frame(int step) const { return cycle ? cycle->frame(step) : slot; }
};

// A straight move: `steps` steps from (x, y), moving by (dx, dy) after each.
struct Move {
  int x, y;
  int dx, dy;
  int steps;
  Look look;
  unsigned click = 0;  // hertz, 0 for none
  int wait = 1;        // short waits of F steps
};

// Thrown out of a delay when CTL+C was typed: the show ends there.
struct ShowBroken {};

void count_steps(Show& s, double steps);
void short_wait(Show& s, int times);
// Shows the picture as it stands and counts the steps.
void pause(Show& s, int steps);
void click(Show& s, unsigned hertz);

void set_colour(Show& s, std::uint8_t c);
void use_frames(Show& s, FrameSet set);
void clear_scene(Show& s);

// A line in the pen colour, or in the colour given.
void line(Show& s, int x1, int y1, int x2, int y2);
void line(Show& s, int x1, int y1, int x2, int y2, std::uint8_t colour);
// A line through several points in the pen colour: {x1, y1, x2, y2, ...}.
void polyline(Show& s, std::initializer_list<int> points);
void bar(Show& s, int x1, int y1, int x2, int y2, std::uint8_t colour);

// A point at the anchor in the pen colour, then the slot's path string from there, turned.
void draw_frame(Show& s, int slot, int x, int y, int angle = 0);

// One step of a moving figure: draw (colour 3), show, wait, erase (colour 0). `extra` frames
// drawn with it (a rider, a rope) are given as a callback that draws in the pen colour.
template <typename Extra>
void figure_step(Show& s, const Look& look, int x, int y, int wait, Extra&& extra) {
  int frame = look.frame(s.step);
  set_colour(s, 3);
  draw_frame(s, frame, x, y, look.angle);
  extra();
  s.m.show_frame();
  short_wait(s, wait);
  set_colour(s, 0);
  draw_frame(s, frame, x, y, look.angle);
  extra();
  set_colour(s, 3);
}

// Runs a straight move; returns where the figure would stand next.
struct Point {
  int x, y;
};
Point move_figure(Show& s, const Move& mv);

// Shows a frame for a while and takes it away again.
void flash_frame(Show& s, int slot, int x, int y, int steps, int angle = 0);

}  // namespace qs::wonders

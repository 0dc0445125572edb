/*
 * Carries out the waits, line drawing and figure animation that the scenes are built from. All of
 * it works on one Show, whose colour, frame table and step counter carry over from call to call.
 * Figures are erased by drawing the same frame again in colour 0, and ShowBroken thrown from a
 * wait unwinds through whatever was being drawn.
 */
#include "wonders/show.h"

#include <algorithm>
#include <string>

#include "platform/graphics_draw.h"

namespace qs::wonders {

void count_steps(Show& s, double steps) {
  if (steps <= 0) return;
  // A delay: keys pressed meanwhile have no effect on it, but CTL+C, looked for every tenth of a
  // second, ends the show.
  constexpr std::int64_t kBreakLookMicros = 100000;
  // 250 steps become 250000 microseconds, slept as 100000, 100000 and 50000.
  auto left = static_cast<std::int64_t>(steps * kCountingStepMicros);
  while (left > 0) {
    const std::int64_t part = std::min(left, kBreakLookMicros);
    s.m.sleep(std::chrono::microseconds(part));
    left -= part;
    if (s.m.take_break_key()) throw ShowBroken{};
  }
}

void short_wait(Show& s, int times) { count_steps(s, s.factor * times); }

void pause(Show& s, int steps) {
  s.m.show_frame();
  count_steps(s, steps);
}

void click(Show& s, unsigned hertz) { s.m.tone(hertz, kClickMillis, ToneUse::Effect); }

void set_colour(Show& s, std::uint8_t c) {
  // Lines read s.colour while path strings are drawn with the pen, so both must change together.
  s.colour = c;
  s.pen.colour = c;
}

void use_frames(Show& s, FrameSet set) { load_frame_set(s.table, s.sets, set); }

void clear_scene(Show& s) {
  s.m.graphics().clear();
  set_colour(s, 3);
}

void line(Show& s, int x1, int y1, int x2, int y2) { draw_line(s.m.graphics(), x1, y1, x2, y2, s.colour); }

void line(Show& s, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  draw_line(s.m.graphics(), x1, y1, x2, y2, colour);
}

void polyline(Show& s, std::initializer_list<int> points) {
  auto p = points.begin();
  if (points.size() < 4) return;
  int x = p[0], y = p[1];
  // An odd value at the end is ignored: five values draw one line.
  for (std::size_t i = 2; i + 1 < points.size(); i += 2) {
    line(s, x, y, p[i], p[i + 1]);
    x = p[i];
    y = p[i + 1];
  }
}

void bar(Show& s, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  draw_bar(s.m.graphics(), x1, y1, x2, y2, colour);
}

void draw_frame(Show& s, int slot, int x, int y, int angle) {
  pen_point(s.m.graphics(), s.pen, x, y, s.colour);
  std::string path = "X" + std::to_string(slot) + ";";
  // Slot 5 at 180 gives "ta180X5;ta0"; the closing ta0 keeps the turn from reaching the next path
  // drawn with this pen.
  if (angle != 0) path = "ta" + std::to_string(angle) + path + "ta0";
  draw_path(s.m.graphics(), s.pen, path, [&s](int n) -> std::string_view {
    if (n < 1 || n > kSlots) return {};
    return s.table[static_cast<std::size_t>(n)];
  });
}

Point move_figure(Show& s, const Move& mv) {
  int x = mv.x, y = mv.y;
  for (int i = 0; i < mv.steps; ++i) {
    figure_step(s, mv.look, x, y, mv.wait, [] {});
    x += mv.dx;
    y += mv.dy;
    // Never reset here, so a cycle carries on into the next move.
    ++s.step;
    if (mv.click) click(s, mv.click);
  }
  // From x 10 with dx 4 and 3 steps, frames stand at 10, 14 and 18, and 22 is returned.
  return {x, y};
}

void flash_frame(Show& s, int slot, int x, int y, int steps, int angle) {
  set_colour(s, 3);
  draw_frame(s, slot, x, y, angle);
  pause(s, steps);
  set_colour(s, 0);
  draw_frame(s, slot, x, y, angle);
  set_colour(s, 3);
}

}  // namespace qs::wonders

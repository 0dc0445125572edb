#include "wonders/wonders.h"

#include <vector>

#include "platform/display_memory.h"
#include "platform/graphics_draw.h"
#include "wonders/scenes.h"

namespace qs::wonders {
namespace {

// The time of day in seconds, as the show's clock gives it.
double clock_seconds(Machine& m) { return m.ticks() / kTicksPerSecond; }

bool read_whole(Disk& d, const std::string& name, std::vector<std::uint8_t>& out) {
  FileHandle h;
  if (!d.open(name, OpenMode::Read, h)) return false;
  out.resize(kDisplayMemoryBytes + 7);
  std::size_t got = 0;
  bool ok = static_cast<bool>(d.read(h, out.data(), out.size(), got));
  (void)d.close(h);  // only read
  out.resize(got);
  return ok;
}

void plain_title(Machine& m) {
  TextScreen& s = m.screen();
  s.clear(0x07);
  auto centre = [&](int row, std::string_view text, std::uint8_t attr) {
    int col = (s.cols() - static_cast<int>(text.size())) / 2;
    for (char c : text) s.put(row, col++, Cell{static_cast<std::uint8_t>(c), attr});
  };
  centre(10, "W O N D E R S", 0x0F);
  centre(12, "a cartoon in seventeen scenes", 0x07);
}

}  // namespace

void title_picture(Machine& m) {
  std::vector<std::uint8_t> bytes;
  if (read_whole(m.disk(), kTitlePictureFile, bytes) || read_whole(m.disk(), std::string("A:") + kTitlePictureFile, bytes)) {
    load_display_memory(m, bytes);
  } else {
    plain_title(m);
  }
  m.screen().set_cursor_shape(static_cast<std::uint8_t>(m.screen().cursor_start() | 0x20), m.screen().cursor_end());
}

double calibrate(Machine& m) {
  Show counting(m);
  double interval = 0;
  // A clock that keeps running backwards is broken; after a few tries the show goes on.
  for (int tries = 0; tries < 10; ++tries) {
    double t0 = clock_seconds(m);
    count_steps(counting, 500);
    double t1 = clock_seconds(m);
    interval = t1 - t0;
    if (interval >= 0) break;
  }
  // An interval shorter than the clock can tell counts as one tick.
  if (interval <= 0) interval = 1.0 / kTicksPerSecond;
  return 20.0 / interval;
}

int run_wonders(Machine& m, std::uint8_t) {
  Show s(m);  // the frame sets are worked out here
  try {
    title_picture(m);
    pause(s, kTitlePause);
    s.factor = calibrate(m);

    m.set_video_mode(video::kGraphics320);
    clear_scene(s);
    draw_path(m.graphics(), s.pen, "s4ta0");
    for (int scene = 1; scene <= kScenes; ++scene) play_scene(s, scene);

    pause(s, kBeforeTheEnd);
    draw_graphics_text(m.graphics(), 21, 16, "THE END");
    pause(s, kAfterTheEnd);
  } catch (const ShowBroken&) {
    return kBrokenStatus;  // CTL+C: the show ends at once
  }
  m.exec_return();
  return 0;  // no menu program to hand over to: the show just ends
}

}  // namespace qs::wonders

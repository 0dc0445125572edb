// The screen as every machine backend keeps it: the text cells, the graphics points, the BIOS
// video mode and the frame sink of the drawing show. The backends hold one each and draw it
// their own way (the terminal through ncursesw; the headless and batch machines not at all).
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace qs {

struct DisplayState {
  TextScreen text;
  GraphicsScreen graphics;
  std::uint8_t mode = video::kText80Colour;
  Machine::FrameSink frame_sink;

  // A text mode sets the columns (40 for modes 0 and 1) and clears nothing but the drawn
  // picture; the graphics mode clears the points.
  void set_video_mode(std::uint8_t m);
};

}  // namespace qs

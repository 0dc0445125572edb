// Writing each frame a program shows as a picture file (the drawing show's --frames DIR): the
// graphics screen as a 320 x 200 four-colour PNG in the mode's default palette, a text screen as
// a PNG of its cells drawn with the 8 x 8 character shapes in the 16 text colours. The files are
// numbered frame-00001.png, frame-00002.png, ... in the order shown. The PNG encoder is our own
// (uncompressed deflate blocks), so nothing beyond the standard library is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics_screen.h"
#include "platform/machine.h"
#include "platform/text_screen.h"

namespace qs {

struct Rgb {
  std::uint8_t r, g, b;
};

// An indexed-colour PNG: one palette index per pixel, row by row; bit_depth 1, 2, 4 or 8.
std::vector<std::uint8_t> encode_png(int width, int height, int bit_depth, const std::vector<Rgb>& palette,
                                     const std::vector<std::uint8_t>& indexes);

// The pictures of the two kinds of screen.
std::vector<std::uint8_t> graphics_png(const GraphicsScreen& g);
std::vector<std::uint8_t> text_png(const TextScreen& s);

class FrameWriter {
 public:
  // Makes the directory when it is missing; ok() tells whether frames can be written there.
  explicit FrameWriter(std::string directory);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  int frames_written() const { return written_; }

  // Writes the machine's current screen (graphics in mode 4, else text) as the next frame.
  // After a failed write no more frames are written and error() says why.
  void write(Machine& m);

 private:
  std::string dir_;
  std::string error_;
  int written_ = 0;
};

}  // namespace qs

// The 320 x 200 four-colour graphics screen: one colour index (0 to 3) per point. The machine
// owns it next to the text screen; the drawing operations that work on it live with it, and the
// terminal backend shows it scaled to the window.
#pragma once

#include <array>
#include <cstdint>

namespace qs {

class GraphicsScreen {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;

  std::uint8_t pixel(int x, int y) const {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return 0;
    return pixels_[static_cast<std::size_t>(y * kWidth + x)];
  }
  void set_pixel(int x, int y, std::uint8_t colour) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
    pixels_[static_cast<std::size_t>(y * kWidth + x)] = colour & 3;
    dirty_ = true;
  }
  void clear() {
    pixels_.fill(0);
    dirty_ = true;
  }
  const std::array<std::uint8_t, kWidth * kHeight>& pixels() const { return pixels_; }
  bool dirty() const { return dirty_; }
  void clear_dirty() { dirty_ = false; }

 private:
  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  bool dirty_ = true;
};

}  // namespace qs

// The figures of the drawing show as path strings: the four frame sets that are loaded into the
// twelve slots of the frame table (the upright walking figure, the lying figure with the cart,
// question mark, YEOW! and the smoke cloud, the signs, and the walking figure upside down), and
// the cycle table whose groups of frame numbers a moving figure shows in turn.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qs::wonders {

enum class FrameSet { Walking, Lying, Sign, UpsideDown };

inline constexpr int kSlots = 12;
// Slots 1 to 12 (index 0 unused).
using FrameTable = std::array<std::string, kSlots + 1>;

// Slot numbers with a fixed meaning.
namespace slot {
inline constexpr int kStanding = 1;    // walking and upside-down sets
inline constexpr int kLying = 1;       // lying set
inline constexpr int kSliding = 2;
inline constexpr int kCrawling = 3;
inline constexpr int kQuestion = 4;
inline constexpr int kCrawling2 = 5;
inline constexpr int kCart = 6;        // 6 to 9: the cart with its wheels turned a quarter more each
inline constexpr int kYeow = 10;
inline constexpr int kCloud = 11;
inline constexpr int kDoNotPush = 1;   // sign set
inline constexpr int kIToldYou = 2;
inline constexpr int kPhew = 3;
inline constexpr int kArrow = 4;
}  // namespace slot

// The path strings of every set, worked out once at start.
struct FrameSets {
  FrameSets();
  std::array<std::string, kSlots> walking, lying, sign, upside_down;
};

// Assigns all twelve slots of the table from the set.
void load_frame_set(FrameTable& table, const FrameSets& sets, FrameSet which);

// A path string turned upside down letter by letter: every direction replaced by its opposite
// (u and d, l and r, e and g, f and h), written in capitals.
std::string upside_down(std::string_view path);

// The cycle table: groups of frame numbers, shown one per step.
struct Cycle {
  std::array<int, 9> frames;
  int length;
  int frame(int step) const { return frames[static_cast<std::size_t>(step % length)]; }
};
inline constexpr Cycle kWalkCycle{{3, 4, 5, 4}, 4};
inline constexpr Cycle kRunCycle{{6, 7, 8, 7}, 4};
inline constexpr Cycle kWalkLeftCycle{{9, 10, 11, 10}, 4};
inline constexpr Cycle kTumbleCycle{{1, 2, 3, 2}, 4};
inline constexpr Cycle kFallCycle{{1, 2, 5, 6}, 4};
inline constexpr Cycle kStumbleCycle{{9, 9, 9, 8, 8, 8, 7, 7, 7}, 9};

}  // namespace qs::wonders

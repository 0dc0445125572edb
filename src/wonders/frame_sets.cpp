#include "wonders/frame_sets.h"

#include <cctype>

#include "wonders/line_letters.h"

namespace qs::wonders {
namespace {

// The upright figure, its head at the anchor: standing, walking and running poses, walking to
// the left, and a one-step filler.
constexpr std::string_view kWalking[kSlots] = {
    "ldr2ugdg3e2r2f2h2gd2g3e3f3",
    "ldr2uBr2dg2hgh2uBf3d2g2due2f2d",
    "rdldg3e2r2f2h2gd2f3h3g3",
    "rdldgdgeerdfhlddfdfhuhgdg",
    "rdld8",
    "rdl2g2refl2gfdg",
    "rdl3gderfrlhg2f2geh2g2d",
    "rdl3hgef2rfrlhl2dlgl2ulfr3f3",
    "ldr2f2lhgr2fgdf",
    "ldr3fdhlglref2g2fhe2f2d",
    "ldr3efhg2lglrer2drfr2urgl3g3",
    "d",
};

// The lying figure, its head at the anchor and its body to the right: flat on its back, sliding
// with its arms up, and crawling on hands and knees in two poses.
constexpr std::string_view kLying = "r2d2l2u2Bd1Br2r8e2Bg2f2Bh2Bl4e2Bg2f2";
constexpr std::string_view kSliding = "r2d2l2u2Bd1Br2r8f2Bh2e2Bg2Bl6h3Bf3e3";
constexpr std::string_view kCrawling = "r2d2l2u2Bf2r7d3r3Bl3Bu3Bl6g3";
constexpr std::string_view kCrawling2 = "r2d2l2u2Bf2r7g3r3Bu3Bl6d3";
constexpr std::string_view kQuestionMark = "uBu2ureu2hl3g";

// The mine cart: an open box with two wheels below it whose spoke turns a quarter a frame.
// Each wheel starts and ends at its top left corner.
constexpr std::string_view kWheel[4] = {
    "r4d4l4u4Br2d4Bu4Bl2",
    "r4d4l4u4f4Bh4",
    "r4d4l4u4Bd2r4Bl4Bu2",
    "r4d4l4u4Br4g4Bu4",
};

// The smoke cloud in two strings: the puffed outline, then two small puffs inside it.
constexpr std::string_view kCloudOutline = "e3r2fe3r3f3er2f3g3l2hg3l3h3gl2h3";
constexpr std::string_view kCloudPuffs = "Br5Bu1e2r4f2g2l4h2Br9Bd1e1r3f1g1l3h1";

std::string cart(int k) {
  std::string wheel(kWheel[k]);
  return "d6r14u6Bl13Bd6" + wheel + "Br8" + wheel;
}

}  // namespace

std::string upside_down(std::string_view path) {
  std::string out;
  for (char c : path) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
      case 'u': out.push_back('D'); break;
      case 'd': out.push_back('U'); break;
      case 'l': out.push_back('R'); break;
      case 'r': out.push_back('L'); break;
      case 'e': out.push_back('G'); break;
      case 'g': out.push_back('E'); break;
      case 'f': out.push_back('H'); break;
      case 'h': out.push_back('F'); break;
      default: out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  return out;
}

FrameSets::FrameSets() {
  for (int i = 0; i < kSlots; ++i) {
    walking[static_cast<std::size_t>(i)] = std::string(kWalking[i]);
    upside_down[static_cast<std::size_t>(i)] = wonders::upside_down(kWalking[i]);
  }
  lying = {std::string(kLying),
           std::string(kSliding),
           std::string(kCrawling),
           std::string(kQuestionMark),
           std::string(kCrawling2),
           cart(0),
           cart(1),
           cart(2),
           cart(3),
           line_letters("YEOW!", 2),
           scale_path(kCloudOutline, 2) + scale_path(kCloudPuffs, 2),
           "u"};
  sign = {line_letters("DO NOT\nPUSH!"), line_letters("I TOLD\nYOU!"), line_letters("PHEW!", 2), "d6h2f2e2",
          "d", "d", "d", "d", "d", "d", "d", "d"};
}

void load_frame_set(FrameTable& table, const FrameSets& sets, FrameSet which) {
  const auto& set = which == FrameSet::Walking  ? sets.walking
                    : which == FrameSet::Lying  ? sets.lying
                    : which == FrameSet::Sign   ? sets.sign
                                                : sets.upside_down;
  for (int i = 1; i <= kSlots; ++i) table[static_cast<std::size_t>(i)] = set[static_cast<std::size_t>(i - 1)];
}

}  // namespace qs::wonders

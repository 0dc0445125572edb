/*
 * Builds one pen path from a text, letter by letter. line_letters looks each character up in the
 * stroke table, scales its path and adds a pen-up move from where the stroke ends to the next
 * letter's top left corner. The result holds only relative moves, so the text appears wherever the
 * pen stands.
 */
#include "wonders/line_letters.h"

#include <cctype>
#include <cstring>

namespace qs::wonders {
namespace {

struct LineLetter {
  char ch;
  const char* path;  // from the top left corner
  int end_x, end_y;  // where the path leaves the pen
  int width;
};

// The end point must agree with the moves in the path, blind ones included, or the letters after
// it shift. The blank stays last because find falls back on it.
constexpr LineLetter kLetters[] = {
    {'D', "r3f1d4g1l3u6", 0, 0, 4},
    {'E', "r4Bl4d3r3Bl3d3r4", 4, 6, 4},
    {'H', "d6Bu3r4Bu3d6", 4, 6, 4},
    {'I', "r2Bl1d6Bl1r2", 2, 6, 2},
    {'L', "d6r4", 4, 6, 4},
    {'N', "Bd6u6f4d2u6", 4, 0, 4},
    {'O', "Br1r2f1d4g1l2h1u4e1", 1, 0, 4},
    {'P', "Bd6u6r3f1d1g1l3", 0, 3, 4},
    {'S', "Br4Bd1h1l2g1d1f1r2f1d1g1l2h1", 0, 5, 4},
    {'T', "r4Bl2d6", 2, 6, 4},
    {'U', "d5f1r2e1u5", 4, 0, 4},
    {'W', "d6e2f2u6", 4, 0, 4},
    {'Y', "f2d4Bu4e2", 4, 0, 4},
    {'!', "Br1d3Bd2d1", 1, 6, 2},
    {' ', "", 0, 0, 2},
};

const LineLetter& find(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& l : kLetters)
    if (l.ch == c) return l;
  return kLetters[sizeof kLetters / sizeof kLetters[0] - 1];
}

// A blind move by (dx, dy) units.
std::string blind(int dx, int dy) {
  std::string s;
  if (dx > 0) s += "Br" + std::to_string(dx);
  if (dx < 0) s += "Bl" + std::to_string(-dx);
  if (dy > 0) s += "Bd" + std::to_string(dy);
  if (dy < 0) s += "Bu" + std::to_string(-dy);
  return s;
}

}  // namespace

std::string scale_path(std::string_view path, int size) {
  std::string out;
  for (std::size_t i = 0; i < path.size();) {
    char c = path[i++];
    out.push_back(c);
    // Other characters, such as the B prefix, pass through unscaled: at size 2, Br5d becomes
    // Br10d2.
    if (!std::strchr("udlrefghUDLREFGH", c)) continue;
    int n = 0;
    bool given = false;
    while (i < path.size() && std::isdigit(static_cast<unsigned char>(path[i]))) {
      n = n * 10 + (path[i++] - '0');
      given = true;
    }
    out += std::to_string((given ? n : 1) * size);
  }
  return out;
}

std::string line_letters(std::string_view text, int size, int gap) {
  std::string out;
  int line_x = 0;  // where the pen stands, in units from the start of the current line
  for (char c : text) {
    if (c == '\n') {
      // Nine units down leaves three between lines of six-unit letters.
      out += blind(-line_x, 9 * size);
      line_x = 0;
      continue;
    }
    const LineLetter& l = find(c);
    out += scale_path(l.path, size);
    int advance = l.width * size + gap;
    // T at size 1 and gap 2 ends at 2, 6 and advances 6, so Br4Bu6 follows it.
    out += blind(advance - l.end_x * size, -l.end_y * size);
    line_x += advance;
  }
  return out;
}

}  // namespace qs::wonders

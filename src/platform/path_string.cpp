#include "platform/path_string.h"

#include <cctype>
#include <cmath>
#include <numbers>

#include "platform/graphics_draw.h"

namespace qs {
namespace {

// A slot may refer to other slots; a string that refers to itself stops at this depth.
constexpr int kMaxDepth = 16;
constexpr int kMaxNumber = 32767;

struct Reader {
  std::string_view s;
  std::size_t i = 0;

  void skip_blanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == ';')) ++i;
  }
  bool at_digit() {
    skip_blanks();
    return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
  }
  // A decimal number, or fallback when none follows.
  int number(int fallback) {
    if (!at_digit()) return fallback;
    int v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      v = std::min(kMaxNumber, v * 10 + (s[i] - '0'));
      ++i;
    }
    return v;
  }
  // An optionally signed number; sets `sign` when a sign was written.
  int signed_number(bool& sign) {
    skip_blanks();
    sign = false;
    int negative = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      sign = true;
      negative = s[i] == '-' ? -1 : 1;
      ++i;
    }
    return negative * number(0);
  }
};

long round_point(double v) { return std::lround(v); }

// Turns a move by the pen's angle. Quarter turns are exact, so a figure turned by 180 degrees
// is the same picture as its letter-by-letter upside-down copy.
void turn(int angle, double& dx, double& dy) {
  angle = ((angle % 360) + 360) % 360;
  double c, s;
  switch (angle) {
    case 0: return;
    case 90: c = 0; s = 1; break;
    case 180: c = -1; s = 0; break;
    case 270: c = 0; s = -1; break;
    default: {
      double rad = angle * std::numbers::pi / 180.0;
      c = std::cos(rad);
      s = std::sin(rad);
    }
  }
  // Counter-clockwise as seen on the screen, whose y grows downwards.
  double nx = dx * c + dy * s;
  double ny = -dx * s + dy * c;
  dx = nx;
  dy = ny;
}

void run(GraphicsScreen& g, PathPen& pen, std::string_view path, const PathSlots& slots, int depth) {
  Reader rd{path};
  bool blind = false, back = false;
  auto go = [&](double dx, double dy, bool scaled) {
    if (scaled) {
      dx = dx * pen.unit / 4.0;
      dy = dy * pen.unit / 4.0;
      turn(pen.angle, dx, dy);
    }
    double nx = pen.x + dx, ny = pen.y + dy;
    if (!blind) {
      draw_line(g, static_cast<int>(round_point(pen.x)), static_cast<int>(round_point(pen.y)),
                static_cast<int>(round_point(nx)), static_cast<int>(round_point(ny)), pen.colour);
    }
    if (!back) {
      pen.x = nx;
      pen.y = ny;
    }
    blind = back = false;
  };
  while (true) {
    rd.skip_blanks();
    if (rd.i >= path.size()) break;
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(path[rd.i++])));
    switch (c) {
      case 'b': blind = true; break;
      case 'n': back = true; break;
      case 'u': case 'd': case 'l': case 'r': case 'e': case 'f': case 'g': case 'h': {
        int n = rd.number(1);
        int dx = (c == 'r' || c == 'e' || c == 'f') ? 1 : (c == 'l' || c == 'g' || c == 'h') ? -1 : 0;
        int dy = (c == 'd' || c == 'f' || c == 'g') ? 1 : (c == 'u' || c == 'e' || c == 'h') ? -1 : 0;
        go(dx * n, dy * n, true);
        break;
      }
      case 's': pen.unit = std::max(1, std::min(255, rd.number(4))); break;
      case 't': {
        rd.skip_blanks();
        if (rd.i < path.size() && std::tolower(static_cast<unsigned char>(path[rd.i])) == 'a') ++rd.i;
        bool sign;
        pen.angle = rd.signed_number(sign) % 360;
        break;
      }
      case 'a': pen.angle = (rd.number(0) % 4) * 90; break;
      case 'c': pen.colour = static_cast<std::uint8_t>(rd.number(3) & 3); break;
      case 'm': {
        bool relative;
        int x = rd.signed_number(relative);
        rd.skip_blanks();
        if (rd.i < path.size() && path[rd.i] == ',') ++rd.i;
        bool unused;
        int y = rd.signed_number(unused);
        if (relative) {
          go(x, y, true);
        } else {
          go(x - pen.x, y - pen.y, false);
        }
        break;
      }
      case 'x': {
        int slot = rd.number(0);
        if (slots && depth < kMaxDepth) run(g, pen, slots(slot), slots, depth + 1);
        break;
      }
      default: break;  // anything else is no command and is passed over
    }
  }
}

}  // namespace

void pen_point(GraphicsScreen& g, PathPen& pen, int x, int y, std::uint8_t colour) {
  g.set_pixel(x, y, colour);
  pen.x = x;
  pen.y = y;
  pen.colour = colour & 3;
}

void draw_path(GraphicsScreen& g, PathPen& pen, std::string_view path, const PathSlots& slots) {
  run(g, pen, path, slots, 0);
}

}  // namespace qs

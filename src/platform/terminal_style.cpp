#include "platform/terminal_style.h"

#define _XOPEN_SOURCE_EXTENDED 1
#include <curses.h>

namespace qs {
namespace {

// PC colour numbers (bit 0 blue, 1 green, 2 red) in curses' order (bit 0 red, 1 green, 2 blue).
const short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Sixteen foreground colours of their own where the terminal has them (pair 1 + bg*16 + fg);
// otherwise eight and bold for the bright half (pair bg*8 + fg, with pair 0, the default,
// taken as light grey on black and swapped with black on black).
bool g_sixteen = false;

short pair_of_eight(int fg, int bg) {
  int p = bg * 8 + fg;
  if (p == 7) return 0;
  if (p == 0) return 7;
  return static_cast<short>(p);
}

}  // namespace

bool init_terminal_colours() {
  if (!has_colors() || start_color() == ERR) return false;
  if (COLORS >= 16 && COLOR_PAIRS >= 129) {
    g_sixteen = true;
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 16; ++fg) {
        short f = static_cast<short>(fg < 8 ? kCursesColour[fg] : kCursesColour[fg - 8] + 8);
        init_pair(static_cast<short>(1 + bg * 16 + fg), f, kCursesColour[bg]);
      }
    return true;
  }
  if (COLOR_PAIRS < 64) return false;
  g_sixteen = false;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < 8; ++fg) {
      short p = pair_of_eight(fg, bg);
      if (p != 0) init_pair(p, kCursesColour[fg], kCursesColour[bg]);
    }
  return true;
}

TerminalStyle terminal_style(std::uint8_t attr, bool colour) {
  TerminalStyle s;
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (attr & 0x80) s.attrs |= A_BLINK;
  if (colour) {
    if (g_sixteen) {
      s.pair = static_cast<short>(1 + bg * 16 + fg);
    } else {
      s.pair = pair_of_eight(fg & 7, bg);
      if (fg & 8) s.attrs |= A_BOLD;
    }
    return s;
  }
  // Monochrome, as the PC's monochrome adapter showed it: any background is reverse video,
  // foreground 0 on black shows nothing, foreground 1 on black is underlined.
  if (fg & 8) s.attrs |= A_BOLD;
  if (bg != 0) {
    s.attrs |= A_REVERSE;
  } else if ((fg & 7) == 0) {
    s.invisible = true;
  } else if ((fg & 7) == 1) {
    s.attrs |= A_UNDERLINE;
  }
  return s;
}

}  // namespace qs

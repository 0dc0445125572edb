// How a PC text attribute shows on the terminal: the ncurses colour pair and video attributes
// for it. The terminal backend sets the pairs up once at start (every foreground/background
// combination) and draws every cell through this; the graphics drawing uses the same pairs so
// that no two parts of the backend fight over pair numbers.
#pragma once

#include <cstdint>

namespace qs {

struct TerminalStyle {
  short pair = 0;           // ncurses colour pair (0 on a monochrome display)
  unsigned long attrs = 0;  // ncurses A_* bits: bold, blink, reverse, underline
  bool invisible = false;   // monochrome: an attribute the PC showed as nothing
};

// Sets up the colour pairs; returns false when the terminal has no colours to give.
bool init_terminal_colours();

// attr: bits 0-3 foreground, 4-6 background, 7 blink. colour: colour pairs may be used (the
// display is not monochrome and init_terminal_colours succeeded).
TerminalStyle terminal_style(std::uint8_t attr, bool colour);

}  // namespace qs

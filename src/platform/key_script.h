// The compact key notation of screen tests: plain characters are ordinary keys, names in braces
// are the others, for example "Smith{ENTER}{F5}{ALT+F7}{CTL+PGUP}{ESC}Y".
//
// Names: ENTER ESC TAB BS SPACE, F1..F10, CTL+F1..CTL+F10, ALT+F1..ALT+F10, HOME END UP DOWN
// LEFT RIGHT PGUP PGDN INS DEL, CTL+LEFT CTL+RIGHT CTL+PGUP CTL+PGDN, SHIFT+TAB, LBRACE RBRACE,
// CHR n (ordinary key n), SCAN n (extended key n). Events that are not keys: WAIT n (n timer
// ticks pass before the next key arrives), CAPS and NUM (toggle that lock's flag bit). A name
// may be followed by "*n" to repeat it, for example "{DOWN*3}". Plain text is UTF-8 and is
// typed as the terminal types it: code page 437 bytes; a character it lacks is refused with the
// bell.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "vocabulary/key.h"

namespace qs {

struct KeyEvent {
  // Refused: a typed character the PC's character set lacks, which the terminal refuses with
  // its bell.
  enum class Kind { Press, Wait, ToggleFlags, Refused } kind = Kind::Press;
  Key key;
  std::uint32_t ticks = 0;  // Wait
  std::uint8_t flags = 0;   // ToggleFlags: the bits to flip
};

// Throws std::invalid_argument on an unknown name.
std::vector<KeyEvent> parse_key_script(std::string_view script);

}  // namespace qs

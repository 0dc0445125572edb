// The editing rules of the key loop: typing a character in overwrite or insert mode (with word
// wrap at the right edge), ENTER (the paragraph end: it marks the end of a line, or splits a
// line and reformats the new paragraph), and Del (a character, or an empty line).
#pragma once

#include "typewriter/typewriter.h"

namespace qs::typewriter {

void type_character(Typewriter& tw, char ch);
void paragraph_end(Typewriter& tw);
void delete_key(Typewriter& tw);

// The cursor moves one line down to column `column`; on line 390 the end-of-work-space message
// and the alert instead. Shared by the down arrow and typing a blank past the edge.
void move_down(Typewriter& tw, int column);

}  // namespace qs::typewriter

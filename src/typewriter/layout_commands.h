// The layout commands of the key loop: the left and right margins and the page length (number
// prompts on row 0), tab set and clear, JUSTIFY, CENTER and PAGE MARK. ERASE and MOVE, which
// work on a marked range, are in range_commands.h.
#pragma once

#include "typewriter/typewriter.h"

namespace qs::typewriter {

void set_left_margin(Typewriter& tw);
void set_right_margin(Typewriter& tw);
void set_page_length(Typewriter& tw);
void set_tab(Typewriter& tw);
void clear_tab(Typewriter& tw);
void justify_command(Typewriter& tw);
void center_line(Typewriter& tw);
void page_mark(Typewriter& tw);

}  // namespace qs::typewriter

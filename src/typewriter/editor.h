// The typewriter's editor: its start (an empty document in the current settings, the screen
// drawn) and its key loop, which takes keys from the pending-key queue before the keyboard and
// acts on each by the key table: typing, ENTER, Del, the cursor keys, the layout commands, the
// services menu, the merge keys, help, NEW and leaving.
#pragma once

#include "typewriter/typewriter.h"

namespace qs::typewriter {

// Empties lines 1 to 390, takes the option commands from the settings, draws the screen.
void start_editor(Typewriter& tw);
// Runs keys until the user leaves (ESC and YES).
void key_loop(Typewriter& tw);
// Acts on one key; false when the user has chosen to leave.
bool handle_key(Typewriter& tw, Key k);
// NEW: settings to their defaults and an empty document.
void new_document(Typewriter& tw);

}  // namespace qs::typewriter

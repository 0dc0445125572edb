// The typewriter's help screen (F8): the key summary in four boxes in place of the text
// window; F8 goes back to the document, every other key sounds the alert.
#pragma once

#include "typewriter/typewriter.h"

namespace qs::typewriter {

void help_screen(Typewriter& tw);

}  // namespace qs::typewriter

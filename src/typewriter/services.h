// The services menu (F9) and its commands: SAVE writes the document file and GET reads one back
// (replacing the document in memory), each in its own file; PRINT asks for the printer option
// commands and prints; F7 changes the directory and F9 lists it.
#pragma once

#include "typewriter/typewriter.h"

namespace qs::typewriter {

void services_menu(Typewriter& tw);
void print_command(Typewriter& tw);

}  // namespace qs::typewriter

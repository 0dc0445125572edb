// QUILLSET, the launcher: runs the title screen, then the main panel, then whatever program
// the last one's chain code asks for, until a program ends the suite. The suite's programs are
// run from the launcher's own directory (Machine::program_directory); the data directory is the
// current directory, which they inherit.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine.h"

namespace qs::launcher {

// The five programs, in the order of the program table.
enum class SuiteProgram { CardEditor, Typewriter, ListOperations, Title, MainPanel };

// The file of a suite program in the program directory: qsetcard, qsettype, qsetlist,
// qsettitl, qsetmenu.
std::string program_path(const std::string& program_directory, SuiteProgram p);

// Runs the suite. Returns 0 when it ended as it should (the user left it, or the start
// directory was wrong) and 1 after a fatal message.
int run_quillset(Machine& m);

}  // namespace qs::launcher

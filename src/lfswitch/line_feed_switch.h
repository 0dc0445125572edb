// QSETNOLF, the line feed switch: run by hand in the directory of the suite's files when the
// printer advances the paper by itself on every carriage return. It sets the auto line feed byte
// of PRNPARAM.CFS to 1 (creating the file with the default print settings when it is missing or
// empty), so that the list operations and the typewriter stop sending a line feed after each
// carriage return. It has no dialogue and reads no key. In a terminal, disk errors are shown by
// the suite's disk-error handler; run from a script (no terminal) it gives up on them at once and
// its messages go to standard error. A PRNPARAM.CFS this user may not write stays as it is.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/machine.h"

namespace qs::lfswitch {

// The program's entry; the chain code is ignored. Returns 0, or 1 when PRNPARAM.CFS could not be
// written.
int run_qsetnolf(Machine& m, std::uint8_t chain_code);

// The same without a terminal: nothing is retried, and every message the help lines would show is
// written to `messages` as a line, after the program's name.
int run_qsetnolf_without_terminal(Machine& m, std::FILE* messages);

}  // namespace qs::lfswitch

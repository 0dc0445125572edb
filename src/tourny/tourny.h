// TOURNY, the round-robin tournament scheduler: a stand-alone program that asks for the number
// of sites and the contestants' names, then writes a single or double round-robin schedule to
// the screen, the printer or tourny.sch. It draws on the machine's text screen through its own
// console and ends by handing over to the outside menu program "return".
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace qs::tourny {

// The program's entry; it takes no chain code of its own (the argument is ignored) and returns 0.
int run_tourny(Machine& m, std::uint8_t chain_code);

}  // namespace qs::tourny

// The two small programs of the panel folder: QSETMENU (the main panel on its own, run by the
// launcher after the title and whenever a program ends with request 0) and QSETTITL (the title
// screen, the first program the launcher runs).
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace qs::panel {

int run_qsetmenu(Machine& m, std::uint8_t chain_code);
int run_qsettitl(Machine& m, std::uint8_t chain_code);

}  // namespace qs::panel

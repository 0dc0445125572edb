// QSETNOLF, the line feed switch: run by hand in the directory of the suite's files when the
// printer advances the paper by itself on every carriage return. It sets the auto line feed byte
// of PRNPARAM.CFS to 1 (creating the file with the default print settings when it is missing or
// empty), so that the list operations and the typewriter stop sending a line feed after each
// carriage return. It has no dialogue and reads no key; disk errors are shown by the suite's
// disk-error handler.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace qs::lfswitch {

// The program's entry; the chain code is ignored. Returns 0.
int run_qsetnolf(Machine& m, std::uint8_t chain_code);

}  // namespace qs::lfswitch

// QSETTYPE, the typewriter: the suite's word processor for form letters and other documents.
// It ignores the chain code it is given, ends with chain code 0 (back to the main panel), or 8
// when the memory for its line store and document buffer is not there.
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace qs::typewriter {

int run_qsettype(Machine& m, std::uint8_t chain_code);

}  // namespace qs::typewriter

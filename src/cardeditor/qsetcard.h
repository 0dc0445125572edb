// QSETCARD, the card editor: the suite program that adds cards (ADD NEW DATA) and reviews,
// changes and deletes them (REVIEW/CHANGE FILES), on the MASTER FILES or, with the other-files
// flag of the chain code, on one other card file. It runs the requested function, then its own
// copy of the main panel, and ends only to start another program (chain codes 2, 3 or 0x13, 4,
// 5), to leave the suite (7), or at once when its working memory cannot be had (8).
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace qs::cardeditor {

int run_qsetcard(Machine& m, std::uint8_t chain_code);

}  // namespace qs::cardeditor

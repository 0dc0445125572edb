// QSETLIST, the list operations program: SORTING, PRINTING, EXTRACT/COMBINE FILES and
// IMPORT/EXPORT FILES. The launcher starts it for requests 2, 3 and 5; it runs the requested
// function at once, then shows its own main panel, on which those functions run here too. It
// ends only to reach the card editor (1, 0x11, 6, 0x16) or the typewriter (4), to leave the
// suite (7), or at start when its working memory cannot be had (8).
#pragma once

#include <cstdint>

#include "listops/list_context.h"
#include "platform/machine.h"

namespace qs::listops {

int run_qsetlist(Machine& m, std::uint8_t chain_code);

// Runs one of the program's own cells (2, 3 or 5) with the panel drawn, as the panel loop and
// the start request do.
void run_list_function(ListContext& ctx, int cell, bool other_files);

}  // namespace qs::listops

// FILE EXTRACT/COMBINE: copies selected cards to a new card file, or merges one card file into
// another. QSETLIST's dispatcher calls it with the work frame drawn and its title written; it
// returns to the main panel.
#pragma once

#include "listops/list_context.h"

namespace qs::listops {

void extract_combine(ListContext& ctx);

}  // namespace qs::listops

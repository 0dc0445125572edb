// FILE IMPORT/EXPORT: converts a text mailing list into a card file, or writes a card file as
// text. QSETLIST's dispatcher calls it with the work frame drawn and its title written; it
// returns to the main panel.
#pragma once

#include "listops/list_context.h"

namespace qs::listops {

void import_export(ListContext& ctx);

}  // namespace qs::listops

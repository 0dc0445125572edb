// FILE SORTING: sorts one card file by up to fourteen keys. QSETLIST's dispatcher calls it with
// the work frame drawn and its title written; it returns to the main panel.
#pragma once

#include "listops/list_context.h"

namespace qs::listops {

void sorting(ListContext& ctx);

}  // namespace qs::listops

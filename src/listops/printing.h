// PRINTING: mailing labels, form letters and lists of the selected cards. QSETLIST's dispatcher
// calls it with the work frame drawn and the other-card-file slot given the card block buffer;
// other_files is set when the user chose OTHER FILES (F5), so the cards come from a card file
// the user names instead of the MASTER FILES. It returns to the main panel.
#pragma once

#include "listops/list_context.h"

namespace qs::listops {

void printing(ListContext& ctx, bool other_files);

}  // namespace qs::listops

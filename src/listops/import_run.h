// The import run: reads the open text file piece by piece, cuts its records, builds one card
// per record and writes the cards into the new card file in blocks of 200, behind a header that
// marks the file unsorted. The cards keep the order of the records. A failed write ends the run
// at once with the disk-full rescue keeping the file well formed. The import dialogue calls it
// once the format, the text file and the destination are settled.
#pragma once

#include "listops/import_format.h"
#include "listops/list_context.h"

namespace qs::listops {

// The text file is open in the text-file slot (its buffer the text buffer, 16,000 bytes per
// read) and the destination created in the other-card-file slot. False when a write failed.
bool import_run(ListContext& ctx, const ImportLayout& layout);

}  // namespace qs::listops

// The import run: reads the open text file piece by piece, cuts its records, builds one card
// per record and writes the cards into a new card file in blocks of 200, behind a header that
// marks the file unsorted. The cards keep the order of the records. A failed write ends the run
// at once; on a full disk the partial-file rescue keeps what fitted well formed. The import
// dialogue calls it once the format, the text file and the destination are settled, with the
// scratch file the new version is written into.
#pragma once

#include "listops/import_format.h"
#include "listops/list_context.h"

namespace qs::listops {

// The text file is open in the text-file slot (its buffer the text buffer, 16,000 bytes per
// read) and the file the cards go into created in slot `into`; its header is written for the
// destination in the other-card-file slot. The status of the write that failed (code 0xFF: the
// disk was full and the file holds the cards that fitted), or ok.
DosStatus import_run(ListContext& ctx, const ImportLayout& layout, int into);

}  // namespace qs::listops

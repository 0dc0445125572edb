// The import run: reads the open text file piece by piece, cuts its records, builds one card
// per record and writes the cards into a new card file in blocks of 200, behind a header that
// marks the file unsorted. The cards keep the order of the records; a last record that lacks
// only its line end gives a card too, and one cut short in another way is reported. With the
// format's [HEADER], a first record that is a header row gives no card. A failed write ends the run
// at once; on a full disk the partial-file rescue keeps what fitted well formed. The import
// dialogue calls it once the format, the text file and the destination are settled, with the
// scratch file the new version is written into.
#pragma once

#include "cardstore/card_file.h"
#include "cardstore/file_slot.h"
#include "importexport/import_format.h"
#include "importexport/import_reader.h"
#include "ui/dialogue.h"

namespace qs::listops {

struct [[nodiscard]] ImportOutcome {
  // The status of the read or write that failed (code 0xFF: the disk was full and the file
  // holds the cards that fitted), or ok.
  DosStatus status;
  // The text file's line on which a last record cut short began (it gave no card), or 0.
  long cut_short_line = 0;
};

// The text file is open in the text-file slot (its buffer the text buffer, 16,000 bytes per
// read) and the file the cards go into created in slot `into`; its header is written for the
// destination in the other-card-file slot. The cards are gathered in `block`, 200 at a time.
ImportOutcome import_run(ui::Dialogue& d, cardstore::FileSlotTable& slots, cardstore::BlockBuffer& block,
                         const ImportLayout& layout, int into);

// How the record reader takes the text a layout reads: UTF-8 or not, comma-separated values with
// their separator, and after which delimiters a page break ends a record.
RecordReading record_reading(const ImportLayout& layout);

}  // namespace qs::listops

// Opening a card file the user has just named, with the messages every list operation shows
// when that fails: a file that is not there ("The specified file cannot be found.", any key to
// name another, ESC to leave), one that is not a card file ("ERROR-Input file not a QUILLSET
// file."), and any other failure ("FILE NAME INVALID"). Sorting, extract and combine use it.
#pragma once

#include "cardstore/file_slot.h"
#include "ui/dialogue.h"

namespace qs::listops {

enum class OpenOutcome { Opened, AskAgain, Leave };

// Opens the slot's file and reads its header into the header record. On failure the slot is
// closed, the message shown, and the caller asks for the name again or leaves.
OpenOutcome open_card_file(ui::Dialogue& d, cardstore::FileSlotTable& slots, int slot);

}  // namespace qs::listops

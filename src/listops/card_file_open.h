// Opening a card file the user has just named, with the messages every list operation shows
// when that fails: a file that is not there ("The specified file cannot be found.", any key to
// name another, ESC to leave), one that is not a card file ("ERROR-Input file not a QUILLSET
// file."), and any other failure ("FILE NAME INVALID"). Sorting, extract and combine use it.
#pragma once

#include <cstdint>
#include <string_view>

#include "cardstore/file_slot.h"
#include "ui/dialogue.h"

namespace qs::listops {

// TEMPFILE.CFD is the scratch file that sorting, extract and combine write the new version of a
// file into; as the file worked on it would be overwritten while it is read. Shows "FILE NAME
// INVALID" and returns true for that name (with or without a drive, in any case).
bool refuse_scratch_name(ui::Dialogue& d, std::string_view name);

// A destination already on file is replaced only after YES to the question the typewriter's
// SAVE asks, the name and " already is on file. Replace it? " on row 1 with NO preset. True when
// the run may go on (no file of that name, or YES); false after NO or ESC, the question's rows
// cleared again.
bool replace_allowed(ui::Dialogue& d, std::string_view name);

// After a run that moved cards: "23 CARDS EXTRACTED TO CLUB.CFD" ("1 CARD ..."), `what` being
// "EXTRACTED TO", "COMBINED INTO" or "EXPORTED TO", until a key or a timed wait.
void show_cards_moved(ui::Dialogue& d, std::uint64_t cards, std::string_view what, std::string_view where);

enum class [[nodiscard]] OpenOutcome { Opened, AskAgain, Leave };

// Opens the slot's file and reads its header into the header record. On failure the slot is
// closed, the message shown, and the caller asks for the name again or leaves.
OpenOutcome open_card_file(ui::Dialogue& d, cardstore::FileSlotTable& slots, int slot);

}  // namespace qs::listops

// ADD NEW DATA: new cards typed one after another on the card form, kept in the entry buffer
// in entry order and mirrored in the holding file after every tenth stored card, then saved
// into the MASTER FILES (each card into the file of its first ZIP digit) or into one other card
// file named by the user. The user may page back to the cards of this run and change them, or
// quit without saving anything.
//
// The entry buffer holds 200 cards. When the 200th card of a batch has been stored, the batch
// is saved at once ("SAVING WORK TO DISK") and entry goes on with an empty buffer; the cards
// of a saved batch can no longer be paged back to. Should that save not finish, entry ends and
// the holding file keeps every card for the next start of the card editor.
#pragma once

#include "cardeditor/card_editor.h"

namespace qs::cardeditor {

// The whole of request 1: the function, saving the cards unless the user quit without saving,
// and the end of the holding file.
void run_add_new_data(CardEditor& ed, bool other_files);

}  // namespace qs::cardeditor

// The holding file at the start of ADD NEW DATA and REVIEW/CHANGE FILES, when changes from
// before are still held in it (a save that stopped on a damaged card file or a full disk). They
// are saved first; when that still cannot be done, the user is told which file stands in the
// way and may set them aside (HOLDFORM.001, ...) to go on working, on other files say, while
// that file waits to be mended. Set-aside changes are saved at a later start of the card editor.
#pragma once

#include "cardeditor/card_editor.h"
#include "cardstore/saving.h"

namespace qs::cardeditor {

// True when the function's own holding file was created and the function may begin.
bool start_holding_file(CardEditor& ed, cardstore::ChangeBuffers buffers, const cardstore::SaveTarget& target,
                        cardstore::HoldingState& state);

}  // namespace qs::cardeditor

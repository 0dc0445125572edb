// The name prompt for an other card file (any card file that is not one of the MASTER FILES):
// the current other-file name is offered for editing as a file-name field (F9 lists the
// directory, F7 changes it). The name keeps to the card-file rule of cardstore/card_file_name.h
// as the holding file keeps it (a plain name of at most 31 characters); a name the rule refuses
// shows "FILE NAME INVALID" and the prompt starts again. The accepted name becomes slot 5's name
// and the current other-file name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cardeditor/card_editor.h"

namespace qs::cardeditor {

// The name as it is to be used, or nothing when the rule refuses it.
std::optional<std::string> card_file_name(std::string_view typed);

// Edits the name at (row, col). False when the user pressed ESC.
bool card_file_name_prompt(CardEditor& ed, int row, int col);

}  // namespace qs::cardeditor

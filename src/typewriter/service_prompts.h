// The prompts the services share: the document name that SAVE and GET ask for on row 0, the
// highlighted text field they and PRINT edit, and the clearing of the prompt rows.
#pragma once

#include <string>
#include <string_view>

#include "typewriter/typewriter.h"

namespace qs::typewriter {

inline constexpr int kMaxDocumentName = 32;
// The wait of the services' messages: count 14, about seven seconds.
inline constexpr unsigned kMessageWaitCount = 14;

void clear_prompt_rows(Typewriter& tw, int right = 74);

// The field editor on a highlighted text; false when it ended with ESC.
bool edit_text(Typewriter& tw, std::string& text, int row, int col, int max_len);

// Asks for the document name at (0, col) after the prompt; the typed name becomes the document
// name and is shown again after `blanks` blanks. false on ESC or an empty name.
bool ask_document_name(Typewriter& tw, std::string_view prompt, int col, int blanks);

}  // namespace qs::typewriter

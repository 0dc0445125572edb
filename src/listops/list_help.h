// QSETLIST's help messages by number: the selection dialogue's (selection/selection_help.h) and
// its own. The main panel's messages (15 to 21) come from the panel routine while it runs.
#pragma once

#include "selection/selection_help.h"
#include "ui/dialogue.h"

namespace qs::listops {

// Draws message n of QSETLIST (the selection messages included); false for numbers it lacks.
bool list_help(ui::Dialogue& d, int n);

// QSETLIST's own help numbers used by more than one file.
namespace help {
inline constexpr int kPrintService = 0x48;
inline constexpr int kSortKeys = 0x78;
inline constexpr int kFunctionMenu = 0xC4;
}  // namespace help

}  // namespace qs::listops

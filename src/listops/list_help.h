// QSETLIST's help messages by number, and the part of them the selection dialogue uses, which
// the card editor's review adds to its own table. The main panel's messages (15 to 21) come from
// the panel routine while it runs.
#pragma once

#include "ui/dialogue.h"

namespace qs::listops {

// Draws message n of the selection dialogue and the file-name prompt; false for other numbers.
bool selection_help(ui::Dialogue& d, int n);

// Draws message n of QSETLIST (the selection messages included); false for numbers it lacks.
bool list_help(ui::Dialogue& d, int n);

// Help numbers used by more than one file.
namespace help {
inline constexpr int kTitle = 0x20;
inline constexpr int kSelectionControl = 0x41;
inline constexpr int kChoiceLegend = 0x47;
inline constexpr int kPrintService = 0x48;
inline constexpr int kWildcardPattern = 0x50;
inline constexpr int kLowZip = 0x51;
inline constexpr int kHighZip = 0x52;
inline constexpr int kLowPhone = 0x53;
inline constexpr int kHighPhone = 0x54;
inline constexpr int kPattern = 0x55;
inline constexpr int kTextFileName = 0x66;
inline constexpr int kCardFileName = 0x69;
inline constexpr int kControlFields = 0x6E;
inline constexpr int kSortKeys = 0x78;
inline constexpr int kDateFormat = 0xA0;
inline constexpr int kFieldSearchType = 0xB4;
inline constexpr int kFunctionMenu = 0xC4;
inline constexpr int kEarliestDate = 0xC8;
inline constexpr int kLatestDate = 0xC9;
inline constexpr int kLowRef = 0xCA;
inline constexpr int kHighRef = 0xCB;
inline constexpr int kDateFields = 0xDC;
inline constexpr int kFieldRange = 0xEB;
}  // namespace help

}  // namespace qs::listops

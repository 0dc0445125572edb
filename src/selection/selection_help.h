// The help messages of the selection dialogue and the file-name prompt, by number: QSETLIST's
// table holds them beside its own, and the card editor's review adds them to its table. A
// message is drawn on the help lines, with or without a shared legend, or in the legend column.
#pragma once

#include <span>
#include <string_view>

#include "ui/dialogue.h"

namespace qs::listops {

// Where a message goes: the help lines, with or without a shared legend, or (laid out in
// pieces of eleven characters) the legend column itself.
enum class HelpLegend { None, Choice, Directory, Column };

// A message: up to three pieces, the middle one optionally a key name.
struct HelpMessage {
  int n;
  std::string_view text;
  std::string_view key = {};
  std::string_view after = {};
  HelpLegend legend = HelpLegend::None;
};

// Draws the message numbered n of `table`; false when the table has none.
bool draw_help_message(ui::Dialogue& d, std::span<const HelpMessage> table, int n);

// Draws message n of the selection dialogue and the file-name prompt; false for other numbers.
bool selection_help(ui::Dialogue& d, int n);

// The selection's help numbers.
namespace help {
inline constexpr int kSelectionControl = 0x41;
inline constexpr int kChoiceLegend = 0x47;
inline constexpr int kWildcardPattern = 0x50;
inline constexpr int kLowZip = 0x51;
inline constexpr int kHighZip = 0x52;
inline constexpr int kLowPhone = 0x53;
inline constexpr int kHighPhone = 0x54;
inline constexpr int kPattern = 0x55;
inline constexpr int kTextFileName = 0x66;
inline constexpr int kCardFileName = 0x69;
inline constexpr int kControlFields = 0x6E;
inline constexpr int kDateFormat = 0xA0;
inline constexpr int kFieldSearchType = 0xB4;
inline constexpr int kEarliestDate = 0xC8;
inline constexpr int kLatestDate = 0xC9;
inline constexpr int kLowRef = 0xCA;
inline constexpr int kHighRef = 0xCB;
inline constexpr int kDateFields = 0xDC;
inline constexpr int kFieldRange = 0xEB;
}  // namespace help

}  // namespace qs::listops

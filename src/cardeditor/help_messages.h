// The card editor's help messages, by number: the entry and browser key legends (0 and 1), the
// help line of every card form field and the date field's use. The messages of the selection
// dialogue that the review asks (the criteria, the choice legend, the date format) and of the
// card-file name prompt are the list operations' own table, shared, so both programs show the
// same texts. The dialogue calls the table; the form and the functions ask for messages by
// these numbers.
#pragma once

#include "selection/selection_help.h"
#include "ui/dialogue.h"

namespace qs::cardeditor {

namespace help {
inline constexpr int kBrowserLegend = 0;
inline constexpr int kEntryLegend = 1;
inline constexpr int kTitle = 0x20;
inline constexpr int kLastName = 0x22;
inline constexpr int kFirstName = 0x23;
inline constexpr int kMiddle = 0x24;
inline constexpr int kCompany = 0x25;
inline constexpr int kStreet = 0x26;
inline constexpr int kCity = 0x27;
inline constexpr int kState = 0x28;
inline constexpr int kComments = 0x29;
inline constexpr int kZip = 0x2A;
inline constexpr int kPhone = 0x2B;
inline constexpr int kReferenceNr = 0x2C;
inline constexpr int kCardFileName = listops::help::kCardFileName;
inline constexpr int kDateUse = 0x9F;
inline constexpr int kDateFormat = listops::help::kDateFormat;
}  // namespace help

void card_editor_help(ui::Dialogue& d, int n);

// The legends, drawn straight into the (cleared) legend column.
void entry_legend(ui::Dialogue& d);
void browser_legend(ui::Dialogue& d);

}  // namespace qs::cardeditor

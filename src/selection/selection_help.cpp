/*
 * Looks up a help message by number and draws it through the dialogue. A lookup scans a table from
 * the top and hands the first entry with that number to one drawing routine, which either fills
 * the legend column or writes up to three pieces of text and then a shared legend. The scan is
 * open to tables from other callers; the selection's own table stays private here. Nothing is kept
 * between calls.
 */
#include "selection/selection_help.h"

namespace qs::listops {
namespace {

// Order is free, but a repeated number would hide the later entry. Column texts carry their own
// line layout in elevens: "Latest dateof interest" is "Latest date" followed by "of interest", so
// the missing space is intended, and "date of" is padded with four blanks to fill its piece.
constexpr HelpMessage kSelectionMessages[] = {
    {0x41, "Lets you look at everything within zip code range."},
    {0x42, "Lets you apply a Reference Nr range to the selection criteria."},
    {0x43, "Lets you apply a date range to the selection criteria."},
    {0x44, "Lets you apply a telephone nr range to the selection criteria."},
    {0x46, "Lets you use one of the pattern matching filters, such as      exact match or range match."},
    {0x47, "", {}, {}, HelpLegend::Choice},
    {0x50, "Wildcard character string-Enter ", "?", " for wildcard characters."},
    {0x51, "Enter the lowest zip code of interest."},
    {0x52, "Enter the highest zip code of interest."},
    {0x53, "Enter the lowest phone nr of interest."},
    {0x54, "Enter the highest phone nr of interest."},
    {0x55, "Enter the character string sought."},
    {0x66, "Please enter the name of a text file.", {}, {}, HelpLegend::Directory},
    {0x69, "Please enter the name of a QUILLSET file.", {}, {}, HelpLegend::Directory},
    {0x6E, "Lets you apply search filter to every field."},
    {0x6F, "Lets you apply search filter to address line."},
    {0x70, "Lets you apply search filter to last names."},
    {0x71, "Lets you apply search filter to first names."},
    {0x72, "Lets you apply search filter to company line."},
    {0x73, "Lets you apply search filter to city."},
    {0x74, "Lets you apply search filter to state."},
    {0x75, "Lets you apply search filter to comments."},
    // The TITLE item of the CONTROL FIELDS menu.
    {0x76, "Lets you apply search filter to titles."},
    {0xA0,
     "Date format is DAY-MONTH-YEAR. Month may be numeric or spelled out. If two digit year, 20th century is "
     "assumed."},
    {0xB4, "Lets you look up cards by alphabetic range."},
    {0xB5, "Lets you look up cards by wildcard matches."},
    {0xB6, "Lets you look up cards containing a specific character string."},
    {0xB7, "Lets you look up cards which may be spelled a little different than the specified string."},
    {0xC8, "Earliest   date of    interest.", {}, {}, HelpLegend::Column},
    {0xC9, "Latest dateof interest", {}, {}, HelpLegend::Column},
    {0xCA, "Enter the lowest Reference nr of interest."},
    {0xCB, "Enter the highest Reference nr of interest."},
    {0xDC, "Lets you apply date range filter to the first date field."},
    {0xDD, "Lets you apply date range filter to the second date field."},
    {0xDE, "Lets you apply date range filter to the date of last update."},
    {0xEB, "Enter the alphabetic range to look for."},
};

// Column messages return early, so their key and after pieces would be ignored.
void draw(ui::Dialogue& d, const HelpMessage& m) {
  if (m.legend == HelpLegend::Column) {
    d.clear_legend_column();
    d.screen().set_cursor(8, 0);
    d.help_text(m.text);
    return;
  }
  // Empty pieces are skipped: 0x47 has no text at all and draws just the choice legend, while 0x50
  // uses all three pieces.
  if (!m.text.empty()) d.help_text(m.text);
  if (!m.key.empty()) d.help_key(m.key);
  if (!m.after.empty()) d.help_text(m.after);
  switch (m.legend) {
    case HelpLegend::Choice:
      d.clear_legend_column();
      d.choice_legend();
      break;
    case HelpLegend::Directory:
      d.clear_legend_column();
      d.directory_legend();
      break;
    // With None the legend column is not cleared here. Column has already returned above and is
    // listed only to complete the switch.
    case HelpLegend::None:
    case HelpLegend::Column:
      break;
  }
}

}  // namespace

// On false nothing has been drawn, so a caller can go on to try another table.
bool draw_help_message(ui::Dialogue& d, std::span<const HelpMessage> table, int n) {
  for (const HelpMessage& m : table) {
    if (m.n == n) {
      draw(d, m);
      return true;
    }
  }
  return false;
}

bool selection_help(ui::Dialogue& d, int n) { return draw_help_message(d, kSelectionMessages, n); }

}  // namespace qs::listops

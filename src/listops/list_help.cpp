/*
 * Turns a help number into text on the dialogue's help lines or in its legend column. Fixed tables
 * hold the messages, a linear search finds the row, and one drawing routine puts out its pieces
 * and legend. The selection dialogue's table is searched first and can also be used alone; the
 * full lookup goes on to the list table and then to the sort keys, whose messages are put together
 * from a lead-in and a name. Each lookup reports whether it drew something, which is what lets one
 * table be tried after another.
 */
#include "listops/list_help.h"

#include <string_view>

namespace qs::listops {
namespace {

// Where a message goes: the help lines, with or without a shared legend, or (laid out in
// pieces of eleven characters) the legend column itself.
enum class Legend { None, Choice, Directory, Column };

// A message: up to three pieces, the middle one optionally a key name.
struct Message {
  // The defaults let a row stop after its text. Blanks between the pieces belong to the strings
  // themselves, as in 0x50, where the text ends and the last piece begins with one, because draw
  // adds none.
  int n;
  std::string_view text;
  std::string_view key = {};
  std::string_view after = {};
  Legend legend = Legend::None;
};

// Row order has no effect as long as the numbers differ. Runs of blanks and missing blanks are
// layout: in 0xC8 "Earliest" is padded with three blanks to eleven characters, while in 0xC9
// "Latest date" already fills eleven, so "of" follows directly.
constexpr Message kSelectionMessages[] = {
    {0x41, "Lets you look at everything within zip code range."},
    {0x42, "Lets you apply a Reference Nr range to the selection criteria."},
    {0x43, "Lets you apply a date range to the selection criteria."},
    {0x44, "Lets you apply a telephone nr range to the selection criteria."},
    {0x46, "Lets you use one of the pattern matching filters, such as      exact match or range match."},
    {0x47, "", {}, {}, Legend::Choice},
    {0x50, "Wildcard character string-Enter ", "?", " for wildcard characters."},
    {0x51, "Enter the lowest zip code of interest."},
    {0x52, "Enter the highest zip code of interest."},
    {0x53, "Enter the lowest phone nr of interest."},
    {0x54, "Enter the highest phone nr of interest."},
    {0x55, "Enter the character string sought."},
    {0x66, "Please enter the name of a text file.", {}, {}, Legend::Directory},
    {0x69, "Please enter the name of a QUILLSET file.", {}, {}, Legend::Directory},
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
    {0xC8, "Earliest   date of    interest.", {}, {}, Legend::Column},
    {0xC9, "Latest dateof interest", {}, {}, Legend::Column},
    {0xCA, "Enter the lowest Reference nr of interest."},
    {0xCB, "Enter the highest Reference nr of interest."},
    {0xDC, "Lets you apply date range filter to the first date field."},
    {0xDD, "Lets you apply date range filter to the second date field."},
    {0xDE, "Lets you apply date range filter to the date of last update."},
    {0xEB, "Enter the alphabetic range to look for."},
};

// Numbers here must not occur in kSelectionMessages, which is searched first and would hide them.
// 0x78 to 0x85 must stay free in both tables, since a row there would replace a sort key's
// message.
constexpr Message kListMessages[] = {
    {0x20, "Please select title of individual."},
    {0x48, "Choose the type of print service desired."},
    {0x62, "Select the number of labels to be printed across the page."},
    {0x64, "Do you want to specify a printer option?"},
    {0x65, "Enter the printer option commands."},
    {0x67, "How many blank columns in left margin? [0..99]"},
    {0x68, "How many lines per page? [1..99]"},
    {0x8C, "Lets you merge one QUILLSET file into another."},
    {0x8D, "Lets you copy data from a QUILLSET file to a new QUILLSET file."},
    {0x8E, "Lets you convert a text file to QUILLSET format."},
    {0x8F, "Lets you write a QUILLSET file to a text file."},
    {0x96, "Lets you make a test print for paper alignment."},
    {0x97, "Choose this to print all selected cards."},
    {0x98, "Choose this to print a sampling of selected cards."},
    {0x99, "Choose this to repeat each label more than once."},
    {0x9A, "Enter the sampling interval [1..99]"},
    {0x9B, "Enter the nr of times to repeat each label."},
    {0xC4, "Lets you copy data from a QUILLSET file to a new QUILLSET file or to combine two QUILLSET files."},
    {0xC5, "Lets you convert a text file to QUILLSET format                or write a QUILLSET file to a text file."},
    {0xE5, "Choose this to print cards in Directory Format"},
    {0xE6, "Choose this to print cards in Telephone directory format."},
    {0xE7, "Choose this to print cards in 3 x 5 card format."},
    {0xE8, "Choose this to print cards in 2.25 x 4 card format."},
    {0xEC,
     "Answer YES to sort this file the same way as the MASTER FILES. Answer NO if you want to select the sort "
     "order yourself."},
};

// The sort keys' messages: one lead-in and the key's name.
constexpr std::string_view kSortKeyNames[] = {
    "Zip code.",  "State.",        "City.",         "Company line.",     "Last name.",
    "Title.",     "First name.",   "Middle name.",  "Address line.",     "Reference Nr.",
    "Telephone nr.", "First date field.", "Second date field.", "Most recent update.",
};

void draw(ui::Dialogue& d, const Message& m) {
  // A column message is drawn in the legend's own place, so the column is cleared and the cursor
  // set before the text goes out. The early return means key and after are ignored for such a row.
  if (m.legend == Legend::Column) {
    d.clear_legend_column();
    d.screen().set_cursor(8, 0);
    d.help_text(m.text);
    return;
  }
  // Empty pieces are skipped. Row 0x47 has no text at all, so it changes only the legend column
  // and leaves the help lines alone.
  if (!m.text.empty()) d.help_text(m.text);
  if (!m.key.empty()) d.help_key(m.key);
  if (!m.after.empty()) d.help_text(m.after);
  // The column is cleared before a new legend so that nothing of the former one remains. With None
  // it is not touched here, and a legend already showing stays.
  switch (m.legend) {
    case Legend::Choice:
      d.clear_legend_column();
      d.choice_legend();
      break;
    case Legend::Directory:
      d.clear_legend_column();
      d.directory_legend();
      break;
    case Legend::None:
    case Legend::Column:
      break;
  }
}

// Stops at the first row with the number, so a duplicate further down would never be drawn.
// Without a match nothing is drawn, and the caller can try elsewhere.
template <std::size_t N>
bool find_and_draw(ui::Dialogue& d, const Message (&table)[N], int n) {
  for (const Message& m : table) {
    if (m.n == n) {
      draw(d, m);
      return true;
    }
  }
  return false;
}

}  // namespace

bool selection_help(ui::Dialogue& d, int n) { return find_and_draw(d, kSelectionMessages, n); }

bool list_help(ui::Dialogue& d, int n) {
  if (selection_help(d, n) || find_and_draw(d, kListMessages, n)) return true;
  // The 14 is the number of entries in kSortKeyNames and has to change with it, as it keeps the
  // index in range. For n = 0x7A the index is 0x7A - 0x78 = 2, giving "Choose this to sort by:
  // City."
  if (n >= help::kSortKeys && n < help::kSortKeys + 14) {
    d.help_text("Choose this to sort by: ");
    d.help_text(kSortKeyNames[n - help::kSortKeys]);
    return true;
  }
  return false;
}

}  // namespace qs::listops

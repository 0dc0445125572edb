/*
 * Finds the text for a help number in three places, tried in turn: the selection dialogue's
 * messages, the table here, and a sentence put together for the sort keys.
 */
#include "listops/list_help.h"

#include <string_view>

namespace qs::listops {
namespace {

// Menu items count upward from a base number, so these entries must follow their menu's order:
// 0xE5 to 0xE8 match DIRECTORY, TELEPHONE LIST, 3 X 5 CARD and ROTARY CARDS. The print services
// need only 0x48, since the print menu maps 0x49 to 0x4B back to it.
constexpr HelpMessage kListMessages[] = {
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

}  // namespace

bool list_help(ui::Dialogue& d, int n) {
  // The first source that knows n wins, so a number drawn by selection_help never reaches
  // kListMessages.
  if (selection_help(d, n) || draw_help_message(d, kListMessages, n)) return true;
  // Numbers 0x78 to 0x85 index kSortKeyNames, so 0x7C gives index 4, "Last name."; the 14 must
  // match the number of names there, or the index runs past the array.
  if (n >= help::kSortKeys && n < help::kSortKeys + 14) {
    d.help_text("Choose this to sort by: ");
    d.help_text(kSortKeyNames[n - help::kSortKeys]);
    return true;
  }
  return false;
}

}  // namespace qs::listops

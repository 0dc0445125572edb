/*
 * Draws the card editor's help by message number. Numbers handled in the switch are written here,
 * either as a key legend or as text at the dialogue's help position; the rest are passed on to the
 * list operations' table. The two legend functions can also be called directly, without a number.
 */
#include "cardeditor/help_messages.h"

namespace qs::cardeditor {

void entry_legend(ui::Dialogue& d) {
  // The first argument is the legend row. An empty key name marks a row that continues the text of
  // the row above.
  d.legend_line(4, "ENTER", "-Takes");
  d.legend_line(5, "", "the entry.");
  d.legend_line(7, "ESC", "-Go back");
  d.legend_line(8, "", "to previous");
  d.legend_line(9, "", "item.");
}

void browser_legend(ui::Dialogue& d) {
  d.legend_line(1, "F1", "-Change");
  d.legend_line(2, "", "card.");
  d.legend_line(3, "F9", "-Delete.");
  d.legend_line(4, "", "card.");
  d.legend_line(5, "F10", "-Cancel");
  d.legend_line(6, "", "delete cmnd");
  d.legend_line(7, "PGUP", "-Prev");
  d.legend_line(8, "", "card.");
  d.legend_line(9, "PGDN", "-Next");
  d.legend_line(10, "", "card.");
  d.legend_line(11, "F7", "-Go to");
  d.legend_line(12, "", "any card.");
  d.legend_line(13, "HOME", "-Go to");
  d.legend_line(14, "", "1st card.");
  d.legend_line(15, "F5", "-Save");
  d.legend_line(16, "", "changes.");
  d.legend_line(17, "END", "-To save");
  d.legend_line(18, "", "your work &");
  d.legend_line(19, "", "end session");
  d.legend_line(21, "ESC", "-End");
  d.legend_line(22, "", "session,");
  d.legend_line(23, "", "don't save.");
}

void card_editor_help(ui::Dialogue& d, int n) {
  ui::ScreenUnit& s = d.screen();
  switch (n) {
    case help::kBrowserLegend:
      browser_legend(d);
      break;
    case help::kEntryLegend:
      entry_legend(d);
      break;
    case help::kTitle:
      d.help_text("Please enter title of individual.");
      break;
    case help::kLastName:
      d.help_text("Please enter individual's last name.");
      // Starts a second help line by hand; the three pieces that follow are written one after
      // another from here, with the key name as a piece of its own.
      s.set_cursor(2, 12);
      d.help_text("Or press ");
      d.help_key("DEL");
      d.help_text(" to clear the field.");
      break;
    case help::kFirstName:
      d.help_text("Please enter individual's first name.");
      break;
    case help::kMiddle:
      d.help_text("Please enter individual's middle initial or name.");
      break;
    case help::kCompany:
      d.help_text("Please enter company name or 1st address line.");
      break;
    case help::kStreet:
      d.help_text("Please enter street address.");
      break;
    case help::kCity:
      d.help_text("Please enter city name.");
      break;
    case help::kState:
      d.help_text("Please enter state 2-letter abbreviation");
      break;
    case help::kComments:
      d.help_text("Please enter any comments");
      break;
    case help::kZip:
      d.help_text("Please enter zip code");
      break;
    case help::kPhone:
      d.help_text("Please enter telephone nr.");
      break;
    case help::kReferenceNr:
      // The four spaces after "use" bring the first part to 63 characters, the width the review's
      // blank_row clears from column 12, so "this field" starts the next line. Rewording the text
      // means counting the padding again.
      d.help_text(
          "This field is for the Reference Nr.  You may assign and use    this field any way you wish, but it "
          "must be a number [0..9999]");
      break;
    case help::kDateUse:
      // Laid out for the legend column, eleven characters a line.
      s.set_cursor(4, 0);
      // "be used for" and "any purpose" fill their eleven columns exactly, so no space follows
      // them; one added there would shift the lines below.
      d.help_text("This date  field may  be used forany purposeyou wish.");
      break;
    default:
      // The card-file name and date format messages have no case above and arrive here. A case
      // added for a number the shared table also uses would hide the shared text.
      listops::selection_help(d, n);
      break;
  }
}

}  // namespace qs::cardeditor

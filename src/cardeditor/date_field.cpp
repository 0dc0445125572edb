/*
 * Loops the field editor over the date's text until it is escaped, emptied or parsed, so an ending
 * other than Escaped gets out only with a date that can be stored, and then redraws the field from
 * `date`.
 */
#include "cardeditor/date_field.h"

#include <string>

#include "cardeditor/help_messages.h"
#include "cardstore/dates.h"
#include "ui/field_editor.h"

namespace qs::cardeditor {

ui::InputEnd edit_date_field(ui::Dialogue& d, std::uint16_t& date, int row, int col) {
  ui::ScreenUnit& s = d.screen();
  std::string text = cardstore::date_short_text(date);
  std::uint8_t options = ui::field::kAnyText;
  d.show_help(help::kDateFormat);
  ui::InputEnd end;
  for (;;) {
    s.write_at(row, col, text, ui::attr::kHighlight);
    s.set_cursor(row, col);
    int r = row, c = col;
    end = ui::edit_field(d, text, r, c, kDateFieldLength, ui::attr::kHighlight, options);
    if (end == ui::InputEnd::Escaped) break;
    if (text.empty()) {
      date = 0;
      break;
    }
    if (cardstore::parse_date(text, date)) break;
    // Wrong: the typed text stays for correction.
    s.two_tone_alert();
    s.set_cursor(row, col);
    s.write_repeated(' ', kDateFieldLength, ui::attr::kNormal);
    // From the second pass on, kKeepValue goes with the text, so the rejected entry can be
    // corrected; the first pass starts without it.
    options = ui::field::kAnyText | ui::field::kKeepValue;
  }
  s.set_cursor(row, col);
  s.write_string(cardstore::date_short_text(date), ui::attr::kNormal);
  return end;
}

}  // namespace qs::cardeditor

/*
 * Puts file trouble on the help lines and turns the key that ends the wait into a yes or no for
 * the caller. The disk-full text stays up without a wait; the other messages are cleared
 * afterwards, and a timeout counts like a key other than ESC.
 */
#include "ui/file_messages.h"

namespace qs::ui {

void disk_full(ScreenUnit& s) {
  s.clear_window(1, 11, 2, 79);
  s.write_at(1, 12, "DISK FULL: ROOM TO WRITE ONLY PARTIAL FILE", 0x60);
}

bool file_name_invalid(Dialogue& d) {
  ScreenUnit& s = d.screen();
  d.clear_help_lines();
  s.write_at(1, 12, "FILE NAME INVALID", attr::kBlinking);
  const bool escaped = s.timed_key_wait(8);
  d.clear_help_lines();
  return escaped;
}

namespace {
// "OR PRESS ESC TO ABORT." on row 2.
void or_press_esc(ScreenUnit& s) {
  s.write_at(2, 12, "OR PRESS ", attr::kNormal);
  s.write_string("ESC", attr::kHighlight);
  s.write_string(" TO ABORT.", attr::kNormal);
}
}  // namespace

bool file_not_found(Dialogue& d) {
  ScreenUnit& s = d.screen();
  s.two_tone_alert();
  d.clear_help_lines();
  s.write_at(1, 12, "The specified file cannot be found.  PRESS ", attr::kNormal);
  s.write_string("ANY KEY", attr::kHighlight);
  s.write_string(" TO RESPECIFY.", attr::kNormal);
  or_press_esc(s);
  const bool escaped = s.timed_key_wait(120);
  d.clear_help_lines();
  return escaped;
}

bool system_files_missing(Dialogue& d, std::string& file_name) {
  ScreenUnit& s = d.screen();
  s.two_tone_alert();
  s.clear_window(0, 11, 2, 79);
  s.set_cursor(0, 12);
  // The first sentence and its two blanks fill columns 12 to 74 exactly, so INSERT starts row 1
  // and row 2 stays free for the ESC line.
  s.write_text_in_area(
      "The default directory does not contain required system files.  INSERT QUILLSET SYSTEM "
      "DISKETTE IN DRIVE A:-PRESS ",
      attr::kNormal);
  s.write_text_in_area("ANY KEY", attr::kHighlight);
  or_press_esc(s);
  const bool escaped = s.timed_key_wait(480);
  // A timeout also adds the prefix.
  if (!escaped) file_name = "A:" + file_name;
  s.clear_window(0, 11, 2, 79);
  return escaped;
}

}  // namespace qs::ui

/*
 * Formats the card store's messages for the screen unit, mostly by clearing the help lines,
 * writing a heading on row 1 and a detail on row 2. Messages that return a bool take a key and
 * report whether it was ESC, with false on a timeout. The void ones leave typed keys for the next
 * reader. Long details are cut or swapped for a shorter wording so that they stay on their row.
 */
#include "ui/store_messages.h"

#include <string>

#include "vocabulary/dos_status.h"

namespace qs::ui {
namespace {

void clear_help_lines(ScreenUnit& s) { s.clear_window(1, 11, 2, 79); }

}  // namespace

bool show_not_card_file(ScreenUnit& s, std::string_view name) {
  clear_help_lines(s);
  s.write_at(1, 12, "ERROR-Input file not a QUILLSET file.", 0x60);
  s.write_at(2, 12, "FILE: " + std::string(name.substr(0, 60)), 0x06);
  return s.timed_key_wait(20);
}

bool show_not_written(ScreenUnit& s, std::string_view name, std::uint16_t code) {
  clear_help_lines(s);
  s.write_at(1, 12, code == doserr::kAccessDenied ? "ACCESS DENIED-FILE OR DIRECTORY IS READ-ONLY" : "DISK ERROR-FILE NOT WRITTEN",
             0x60);
  // The 18-character label and 45 characters of the name make 63, which ends at column 74.
  s.write_at(2, 12, "FILE NOT CHANGED: " + std::string(name.substr(0, 45)), 0x06);
  s.two_tone_alert();
  return s.timed_key_wait(28);
}

bool show_damaged_zip_left_out(ScreenUnit& s, int count) {
  clear_help_lines(s);
  s.write_at(1, 12, "DAMAGED ZIP CODE-CARD NOT PUT INTO THE MASTER FILES", 0x60);
  s.write_at(2, 12, std::to_string(count) + (count == 1 ? " card" : " cards") + " left out: the first ZIP digit is no digit.",
             0x06);
  s.two_tone_alert();
  return s.timed_key_wait(28);
}

bool show_damaged_card_skipped(ScreenUnit& s, std::string_view name, std::uint64_t number) {
  clear_help_lines(s);
  s.write_at(1, 12, "DAMAGED CARD SKIPPED: " + std::string(name.substr(0, 30)) + " CARD " + std::to_string(number), 0x60);
  s.write_at(2, 12, "The cards after it are read on. cfdtool check shows the damage.", 0x06);
  s.two_tone_alert();
  return s.timed_key_wait(20);
}

void show_saving_work(ScreenUnit& s) { s.write_at(2, 12, "SAVING WORK TO DISK", 0x06); }

namespace {

// Columns 12 to 74, the width of the working area.
constexpr std::size_t kLineWidth = 63;

bool save_incomplete(ScreenUnit& s, std::string_view why, std::string_view held) {
  clear_help_lines(s);
  s.write_at(1, 12, "SAVE INCOMPLETE-CHANGES NOT SAVED ARE KEPT IN " + std::string(held), 0x60);
  s.write_at(2, 12, why, 0x06);
  s.two_tone_alert();
  return s.timed_key_wait(28);
}

}  // namespace

// Candidates go from longest to shortest. If none fits, the last one is cut to 63 characters; an
// empty list gives an empty view. The result points into the caller's text, which must outlive it.
std::string_view fitting_line(std::initializer_list<std::string_view> candidates) {
  std::string_view last;
  for (std::string_view c : candidates) {
    last = c.substr(0, kLineWidth);
    if (c.size() <= kLineWidth) return c;
  }
  return last;
}

bool show_save_incomplete(ScreenUnit& s, std::string_view why, std::string_view held) {
  if (why.empty()) {
    return save_incomplete(s, "They are saved at the next start of the card editor.", held);
  }
  const std::string full = std::string(why) + ". They are saved at the next start.";
  const std::string brief = std::string(why) + ".";
  // The long ending takes 35 characters, so a reason of up to 28 keeps it: "Cannot read
  // ZIP5050.CFD" has 23 and gives a line of 58. The named strings keep the returned view valid
  // during the call.
  return save_incomplete(s, fitting_line({full, brief}), held);
}

void show_changes_still_held(ScreenUnit& s, std::string_view held, std::string_view unreadable, bool waits) {
  clear_help_lines(s);
  s.write_at(1, 12, "CHANGES HELD IN " + std::string(held) + " ARE NOT SAVED YET", 0x60);
  const std::string full = "Cannot read " + std::string(unreadable) + ". They are saved once it is mended.";
  const std::string brief = "Cannot read " + std::string(unreadable) + ".";
  // The full text leaves 16 characters for the file name; a longer name gets the brief one.
  s.write_at(2, 12, fitting_line({full, brief}), 0x06);
  if (waits) s.notice_wait(8);
}

bool show_holding_target_refused(ScreenUnit& s, std::string_view held) {
  return save_incomplete(s, "The file it names is not in this directory: not saved.", held);
}

void show_change_buffer_warning(ScreenUnit& s) {
  clear_help_lines(s);
  s.low_buzz();
  s.write_at(1, 12, "CHANGE BUFFER IS NEARING CAPACITY-PLEASE PRESS ", 0x06);
  s.write_string("END", 0x60);
  s.write_string(" TO SAVE YOUR WORK", 0x06);
  s.notice_wait(1);
  s.notice_wait(14);
}

bool show_not_enough_space(ScreenUnit& s) {
  // Wrapped by the working area (columns 12 to 74), which breaks the lines after "create" and "FILE".
  s.set_cursor(0, 12);
  // "create" and "FILE" each end in the 63rd column, so the wrap takes the place of the blank
  // after them. A blank there would open the next row, and rewording the text shifts both breaks.
  s.write_text_in_area(
             "Not enough disk space to sort this file.  Use EXTRACT to createa smaller file, or EXTRACT and "
             "COMBINE to partition MASTER FILEinto different directories.  See USER'S REFERENCE MANUAL.",
             0x06);
  return s.timed_key_wait(28);
}

}  // namespace qs::ui

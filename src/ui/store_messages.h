// The card store's messages as the screen unit shows them (its notices, store_notices.cpp), in
// the help lines: a file that is not a card file, saving in progress, a save that stopped early,
// the holding file running out of room, and the disk-space texts. Each is written here once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "ui/screen_unit.h"

namespace qs::ui {

// "ERROR-Input file not a QUILLSET file." at row 1, column 12 in 0x60 and the file's name on the
// line below, so the user knows which file to repair, then a timed wait of count 20; the caller
// lets the user name another file or give up.
bool show_not_card_file(ScreenUnit& s, std::string_view name);

// A file that was not written, named on the line below: this user may not write it or its
// directory (doserr::kAccessDenied), or the disk gave up (its own message came first). Shown with
// the two-tone alert and a timed wait; the file is as it was.
bool show_not_written(ScreenUnit& s, std::string_view name, std::uint16_t code);

// Cards whose ZIP code's first digit is damaged (no digit), left out of the MASTER FILES: their
// count on the line below. Shown with the two-tone alert and a timed wait.
bool show_damaged_zip_left_out(ScreenUnit& s, int count);

// A damaged card (its ZIP code holds no digits) skipped while reading `name`: the file and the
// card's number, with the two-tone alert and a timed wait; the cards after it are still read.
bool show_damaged_card_skipped(ScreenUnit& s, std::string_view name, std::uint64_t number);

// "SAVING WORK TO DISK" at row 2, column 12.
void show_saving_work(ScreenUnit& s);

// A save that could not finish: the changes not saved stay in `held` (the holding file, or one
// set aside) and come in at the next start of the card editor. `why` names what stopped it
// ("Cannot read ZIP5050.CFD"), or is empty. Shown with the two-tone alert and a timed wait.
bool show_save_incomplete(ScreenUnit& s, std::string_view why = {}, std::string_view held = "HOLDFORM.CFD");

// Changes held in `held` (the holding file, or one set aside) that wait for `unreadable`, a
// card file that is not a card file any more, to be mended: a notice that stands a moment
// without taking a key (without `waits`, not at all: a question follows it), and stays on the
// help lines for whatever the screen shows next.
void show_changes_still_held(ScreenUnit& s, std::string_view held, std::string_view unreadable,
                             bool waits = true);

// The first of the texts that fits the 63 columns of a message line.
std::string_view fitting_line(std::initializer_list<std::string_view> candidates);

// A holding file whose target is not a plain file name of the data directory: nothing is written
// there; the changes stay in `held` for the user to look at. Shown like the above.
bool show_holding_target_refused(ScreenUnit& s, std::string_view held = "HOLDFORM.CFD");

// "CHANGE BUFFER IS NEARING CAPACITY-PLEASE PRESS END TO SAVE YOUR WORK", with the low buzz.
void show_change_buffer_warning(ScreenUnit& s);

// The disk-space check's text: the disk too small.
bool show_not_enough_space(ScreenUnit& s);

}  // namespace qs::ui

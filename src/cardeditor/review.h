// REVIEW/CHANGE FILES: the cards of the MASTER FILES or of one other card file that meet the
// selection criteria, brought in a segment of at most 100 at a time and shown one by one on the
// card form, where the user may change them (F1) or mark them for deletion (F9, F10 takes it
// back). Nothing is written into the file while the user browses: the changes are gathered in
// the change buffer as pending changes (the new version of a changed card and a deletion copy of
// its old one), mirrored in the holding file, and merged into the file when the user finishes.
//
// The change buffer holds at most 200 cards. A change that would take the pending changes past
// that is refused with a message asking the user to save with END; the review also saves and
// ends at the next segment boundary once 180 cards are pending.
#pragma once

#include "cardeditor/card_editor.h"

namespace qs::cardeditor {

inline constexpr int kSegmentSize = 100;
inline constexpr int kChangeBufferCards = 200;
inline constexpr int kChangeBufferSaveAt = 180;

// The whole of request 6, the holding file's end included.
void run_review(CardEditor& ed, bool other_files);

}  // namespace qs::cardeditor

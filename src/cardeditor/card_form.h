// The card form: one card on the screen, shown (mode 0, browsing), entered (mode 1, ADD NEW
// DATA) or changed (mode 2, REVIEW/CHANGE FILES). In modes 1 and 2 the fields are edited in
// order: Reference Nr, last, first and middle name, title, company, street, city, state, ZIP
// code, telephone, date 1, date 2, comments. Accepting the Reference Nr marks the card stored
// (CARD_INSERT, date of last update today); PgUp, PgDn and End, once confirmed, end the form at
// once, and ESC goes back a field (from the Reference Nr it leaves the form).
//
// Room in the 141-byte text area: the names share 30 characters, city and state 20, and the
// comments get what fields 2 to 8 leave of 116. So that no card the form accepts can overflow
// the text area, a field is offered at most what the other eight leave of its 132 characters
// (the area less its nine length bytes), and the comments only the room truly left: title
// characters beyond 16 come out of the comments' room. Nothing typed is ever cut to make room;
// a field offered less than its own limit says so on the second help line while it is edited,
// and a text already longer than its field allows (a card from elsewhere) is shown cut, with a
// note, before it can be stored.
#pragma once

#include <cstdint>

#include "cardstore/card_record.h"
#include "ui/dialogue.h"

namespace qs::cardeditor {

enum class FormMode : std::uint8_t { Show = 0, Enter = 1, Change = 2 };

struct FormResult {
  bool back = false;      // ESC in the Reference Nr field
  bool page = false;      // PgUp or PgDn confirmed
  bool page_up = false;   // ... and it was PgUp
  bool finished = false;  // End confirmed
};

// Works on `card` in place: unpacks its nine strings, edits them and packs them back.
FormResult card_form(ui::Dialogue& d, cardstore::CardRecord& card, FormMode mode);

// The room the comments get, given the other eight strings: at most 116 less the lengths of
// fields 2 to 8, and no more than the text area has left. 0 or less means no room.
int comments_room(const cardstore::CardText& text);

}  // namespace qs::cardeditor

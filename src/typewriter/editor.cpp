/*
 * Turns keys into editing: each key is acted on by its type and code, then the cursor is put back,
 * until leaving is confirmed. Tab and the merge keys edit nothing themselves; they put plain
 * characters or arrow keys into the pending queue, and the loop plays these back through the same
 * dispatch, so the usual typing and cursor rules apply to them. start_editor has to run before
 * key_loop, because it empties the lines and draws the screen that the loop works on.
 */
#include "typewriter/editor.h"

#include "vocabulary/cp437.h"
#include "typewriter/cursor_moves.h"
#include "typewriter/editing.h"
#include "typewriter/editor_screen.h"
#include "typewriter/help_screen.h"
#include "typewriter/layout_commands.h"
#include "typewriter/merge_keys.h"
#include "typewriter/range_commands.h"
#include "typewriter/services.h"

namespace qs::typewriter {
namespace {

// ESC: "HAVE YOU SAVED YOUR WORK TO DISK?" and the confirmation; true to leave.
bool confirm_leaving(Typewriter& tw) {
  tw.d.clear_help_lines();
  tw.s.low_buzz();
  tw.s.write_at(1, 20, "HAVE YOU SAVED YOUR WORK TO DISK?", 0x06);
  tw.s.write_at(2, 20, "PLEASE CONFIRM-EXIT TYPEWRITER? ", 0x06);
  bool leave = false;
  // ESC at the question counts as NO, so pressing ESC twice stays in the document.
  if (tw.d.answer(true, leave) == ui::InputEnd::Escaped) leave = false;
  if (leave) return true;
  tw.d.clear_help_lines();
  tw.end_of_work_space = false;
  place_cursor(tw);
  return false;
}

// Counts the columns to the next tab stop, at least one, and queues that many keys: blanks in
// insert mode, so text is pushed along, otherwise right arrows that leave it alone. From column 5
// with a stop at 10 it queues five. With no stop ahead the count ends one column past the line
// width.
void tab_forward(Typewriter& tw) {
  int count = 0;
  int c = tw.column();
  do {
    ++c;
    ++count;
  } while (c <= tw.width() && !tw.set.tab_stop(c));
  Key k = tw.insert_mode() ? Key::ordinary(' ') : Key::extended(scan::kRight);
  for (int i = 0; i < count; ++i) tw.queue_key(k);
}

// Queues left arrows back to the previous stop. Without one the count runs to column 0: from
// column 3 that is three keys, the last of them handled at column 1 by cursor_left.
void tab_back(Typewriter& tw) {
  int count = 0;
  int c = tw.column();
  do {
    --c;
    ++count;
  } while (c >= 1 && !tw.set.tab_stop(c));
  for (int i = 0; i < count; ++i) tw.queue_key(Key::extended(scan::kLeft));
}

bool handle_extended(Typewriter& tw, std::uint8_t code) {
  // Merge keys are looked up first, so a code found there never reaches the switch.
  if (auto merge = merge_code_for(code)) {
    tw.queue_text(*merge);
    return true;
  }
  switch (code) {
    case scan::kLeft: cursor_left(tw); break;
    case scan::kRight: cursor_right(tw); break;
    case scan::kUp: cursor_up(tw); break;
    case scan::kDown: cursor_down(tw); break;
    case scan::kHome: cursor_home(tw); break;
    case scan::kEnd: cursor_end(tw); break;
    case scan::kPgUp: page_up(tw); break;
    case scan::kPgDn: page_down(tw); break;
    case scan::kCtlLeft: line_start(tw); break;
    case scan::kCtlRight: line_end(tw); break;
    case scan::kCtlPgUp: paragraph_start(tw); break;
    case scan::kCtlPgDn: paragraph_finish(tw); break;
    case scan::kShiftTab: tab_back(tw); break;
    case scan::kDel: delete_key(tw); break;
    case scan::kIns: break;  // the key reader has switched insert mode
    case scan::kF8: help_screen(tw); break;
    case scan::kF1: set_left_margin(tw); break;
    case scan::ctl_f(1): set_right_margin(tw); break;
    case scan::alt_f(1): set_page_length(tw); break;
    case scan::kF2: set_tab(tw); break;
    case scan::ctl_f(2): clear_tab(tw); break;
    case scan::kF5: justify_command(tw); break;
    case scan::ctl_f(5): center_line(tw); break;
    case scan::kF6: erase_command(tw); break;
    case scan::ctl_f(6): move_command(tw); break;
    case scan::kF7: page_mark(tw); break;
    case scan::kF9: services_menu(tw); break;
    case scan::alt_f(9): new_document(tw); break;
    default: tw.s.two_tone_alert(); break;
  }
  return true;
}

}  // namespace

void start_editor(Typewriter& tw) {
  tw.option_buffer = tw.set.option_commands;
  for (int n = 1; n <= kWorkSpaceLines; ++n) tw.lines.clear(n);
  tw.set.keep_in_range();
  tw.end_of_work_space = false;
  draw_editor_screen(tw);
  tw.set_insert_mode(false);
  place_cursor(tw);
}

void new_document(Typewriter& tw) {
  tw.set = DocumentSettings{};
  // Keys still queued belong to the old document and would otherwise be typed into the new one.
  tw.pending.clear();
  tw.loaded_in_part.clear();  // the new document holds nothing of any file
  tw.loaded_from_utf8.clear();
  start_editor(tw);
}

bool handle_key(Typewriter& tw, Key k) {
  if (k.type == KeyType::Extended) return handle_extended(tw, k.code);
  std::uint8_t c = k.code;
  // The PC's letters beyond ASCII (é, ñ, ß, ...) are typed as they are.
  if ((c >= 32 && c <= 126) || cp437::is_typed_character(c)) {
    type_character(tw, static_cast<char>(c));
  } else if (c == keycode::kEnter) {
    paragraph_end(tw);
  } else if (c == keycode::kBackspace) {
    // Backspace shares the left arrow's handler; deleting is left to Del.
    cursor_left(tw);
  } else if (c == keycode::kTab) {
    tab_forward(tw);
  } else if (c == keycode::kEsc) {
    if (confirm_leaving(tw)) return false;
  } else {
    tw.s.two_tone_alert();
  }
  return true;
}

void key_loop(Typewriter& tw) {
  for (;;) {
    Key k;
    // The keyboard is read only once the queue is empty, so a tab or merge code is finished before
    // the user's next key counts.
    if (!tw.pending.empty()) {
      k = tw.pending.front();
      tw.pending.pop_front();
    } else {
      k = tw.d.read_key();
    }
    if (!handle_key(tw, k)) return;
    place_cursor(tw);
  }
}

}  // namespace qs::typewriter

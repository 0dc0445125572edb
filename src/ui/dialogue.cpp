/*
 * Draws what surrounds the program's work (boxes, number fields, help messages, key legends,
 * indicators) and asks its yes/no questions. Keys for the questions come through read_key, which
 * carries out F8 and Ins itself and still returns them, so a caller has to pass over or undo them.
 * The help number, the hidden flag, the insert flag and the lock keys last shown are kept between
 * calls, and show_help puts the cursor back where the work left it.
 */
#include "ui/dialogue.h"

#include <string>

#include "ui/indicators.h"

namespace qs::ui {
namespace {

// Indexed by the value of ConfirmKind, so the order must match that enum.
constexpr std::string_view kConfirmPrompts[] = {
    "PLEASE CONFIRM: ARE YOU FINISHED EDITING THIS FILE? ",
    "PLEASE CONFIRM: ARE YOU FINISHED EDITING THIS CARD? ",
    "PLEASE CONFIRM: QUIT WITHOUT SAVING CHANGES? ",
};
constexpr std::string_view kPressAnyKey = "PRESS ANY KEY TO CONTINUE...";
// How often the key reader looks at the lock keys while no key comes.
constexpr std::chrono::milliseconds kLockLookRound{10};

}  // namespace

Dialogue::Dialogue(Machine& m, HelpTable help, ScreenUnit::Mapping mapping)
    : owned_(std::in_place, m, mapping), s_(*owned_), help_(std::move(help)) {}

Dialogue::Dialogue(ScreenUnit& s, HelpTable help) : s_(s), help_(std::move(help)) {}

Dialogue::~Dialogue() {
  // The disk outlives the program's dialogue; it must not call a handler that is gone.
  if (handler_installed_) machine().disk().set_critical_error_handler({});
}

void Dialogue::box(int top, int left, int bottom, int right, std::uint8_t a) {
  // The corners take a column each: left 10 and right 74 leave 63 for the run between them.
  int width = right - left - 1;
  s_.set_cursor(top, left);
  s_.write_char(201, a);
  s_.write_repeated(205, width, a);
  s_.write_char(187, a);
  for (int r = top + 1; r < bottom; ++r) {
    s_.set_cursor(r, left);
    s_.write_char(186, a);
    s_.set_cursor(r, right);
    s_.write_char(186, a);
  }
  s_.set_cursor(bottom, left);
  s_.write_char(200, a);
  s_.write_repeated(205, width, a);
  s_.write_char(188, a);
}

// Fills the width from the right with digits and leading zeros; digits that do not fit are
// dropped. In width 3, 7 gives 007, 1234 gives 234 and -5 gives -05, the sign taking the first
// place. In width 1 a negative value loses its sign.
std::string number_text(long value, int width) {
  if (width <= 0) return {};
  std::string out(static_cast<std::size_t>(width), '0');
  bool negative = value < 0;
  // Negating as unsigned keeps the smallest long from overflowing.
  unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  for (int i = width - 1; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  if (negative && width > 1) out[0] = '-';
  return out;
}

void Dialogue::number_field(long value, int width, int& row, int& col, std::uint8_t a) {
  s_.set_cursor(row, col);
  s_.write_string(number_text(value, width), row, col, a);
}

// Here row and col are copies, so the caller's variables stay untouched whatever number_field does
// through its references.
void Dialogue::number_field_at(long value, int width, int row, int col, std::uint8_t a) {
  number_field(value, width, row, col, a);
}

void Dialogue::clear_help_lines() { s_.clear_window(1, 11, 2, 79); }

void Dialogue::clear_legend_column() { s_.clear_window(0, 0, 24, 10); }

void Dialogue::clear_bottom_line() {
  s_.set_cursor(24, 11);
  s_.write_repeated(' ', 69, attr::kNormal);
}

void Dialogue::press_any_key_line() {
  clear_bottom_line();
  s_.write_at(24, 12, kPressAnyKey, attr::kPressAnyKey);
}

void Dialogue::busy_on() { show_indicator(s_, Indicator::Busy, true); }
void Dialogue::busy_off() { show_indicator(s_, Indicator::Busy, false); }

void Dialogue::insert_toggle() {
  insert_flag = insert_flag ? 0 : 1;
  s_.save_cursor();
  show_indicator(s_, Indicator::Ins, insert_flag != 0);
  s_.restore_cursor();
}

void Dialogue::insert_off() {
  if (insert_flag) insert_toggle();
}

void Dialogue::help_text(std::string_view text) { s_.write_text_in_area(text, attr::kHelp); }
void Dialogue::help_key(std::string_view key) { s_.write_text_in_area(key, attr::kKeyName); }

void Dialogue::legend_line(int row, std::string_view key, std::string_view text) {
  s_.set_cursor(row, 0);
  if (!key.empty()) help_key(key);
  if (!text.empty()) help_text(text);
}

void Dialogue::files_legend() {
  legend_line(4, "ENTER", "-to");
  legend_line(5, "", "use MASTER");
  legend_line(6, "", "FILES.");
  legend_line(8, "F5", "-to use");
  legend_line(9, "", "OTHER FILES");
}

void Dialogue::choice_legend() {
  legend_line(8, "ENTER", "-Makes");
  legend_line(9, "", "a choice.");
  legend_line(11, "END", "-When");
  legend_line(12, "", "finished");
  legend_line(13, "", "choosing.");
  legend_line(15, "ESC", "-Cancels");
  legend_line(16, "", "choices.");
}

void Dialogue::directory_legend() {
  legend_line(3, "F9-", "List");
  legend_line(4, "", "Directory");
  legend_line(6, "F7-", "Change");
}

void Dialogue::show_help(int n) {
  // Stored even while help is hidden, so that help_toggle can bring back the current message.
  help_number = n;
  if (help_hidden) return;
  s_.save_cursor();
  clear_help_lines();
  // Messages from 22 up do not clear the legend column, so a legend drawn earlier can stay beside
  // them.
  if (n < 22) clear_legend_column();
  s_.set_cursor(1, 12);
  if (help_) help_(*this, n);
  s_.restore_cursor();
}

void Dialogue::help_toggle() {
  if (!help_hidden) {
    help_hidden = 1;
    s_.save_cursor();
    clear_help_lines();
    clear_legend_column();
    s_.restore_cursor();
  } else {
    // Must be cleared first, or show_help would return without drawing.
    help_hidden = 0;
    show_help(help_number);
  }
}

// shown_locks holds what the indicators last showed, so the polling in read_key redraws them only
// on a change.
void Dialogue::update_lock_indicators() {
  std::uint8_t locks = s_.read_keyboard_flags() & (kbflag::kNumLock | kbflag::kCapsLock);
  if (locks == shown_locks) return;
  s_.save_cursor();
  show_indicator(s_, Indicator::Caps, (locks & kbflag::kCapsLock) != 0);
  show_indicator(s_, Indicator::Num, (locks & kbflag::kNumLock) != 0);
  s_.restore_cursor();
  shown_locks = locks;
}

Key Dialogue::read_key() {
  for (;;) {
    update_lock_indicators();
    s_.poll_key();
    if (s_.key_type != KeyType::None) break;
    // The short deadline brings the loop back to the lock keys even when nobody types.
    machine().wait_key(machine().now() + kLockLookRound);
  }
  Key k = s_.key();
  if (k.is_extended(scan::kF8)) help_toggle();
  else if (k.is_extended(scan::kIns)) insert_toggle();
  return k;
}

// Bypasses read_key, so F8 and Ins come back without its toggling. The old key type is cleared
// first, or a key read earlier could pass for a new one when the time runs out.
std::optional<Key> Dialogue::wait_key(unsigned count) {
  s_.key_type = KeyType::None;
  s_.timed_key_wait(count);
  if (s_.key_type == KeyType::None) return std::nullopt;
  return s_.key();
}

// `ans` is both the preselected answer and the result, written only when the user confirms; ESC
// shows and keeps the old value. Y and N answer at once, while the left and right arrows only swap
// the highlight until ENTER.
InputEnd Dialogue::answer(bool editable, bool& ans) {
  if (!editable) {
    s_.write_string(ans ? "YES" : "NO ", attr::kNormal);
    return InputEnd::Entered;
  }
  bool choice = ans;
  int row = s_.row(), col = s_.col();
  s_.write_repeated(' ', 3, attr::kNormal);
  s_.set_cursor(row, col);
  for (;;) {
    s_.set_cursor(row, col);
    s_.write_char('Y', choice ? attr::kHighlight : attr::kNormal);
    s_.write_char('/', attr::kNormal);
    s_.write_char('N', choice ? attr::kNormal : attr::kHighlight);
    s_.set_cursor(row, col);
    Key k = read_key();
    if (k.type == KeyType::Ordinary) {
      std::uint8_t c = k.code;
      if (c == keycode::kEnter) break;
      if (c == 'Y' || c == 'y') {
        choice = true;
        break;
      }
      if (c == 'N' || c == 'n') {
        choice = false;
        break;
      }
      if (c == keycode::kEsc) {
        s_.set_cursor(row, col);
        s_.write_string(ans ? "YES" : "NO ", attr::kNormal);
        return InputEnd::Escaped;
      }
      s_.two_tone_alert();
    } else {
      if (k.code == scan::kLeft || k.code == scan::kRight) {
        choice = !choice;
      } else if (k.code == scan::kF8) {
        // the key reader has toggled the help
      } else if (k.code == scan::kIns) {
        insert_off();
        s_.two_tone_alert();
      } else {
        s_.two_tone_alert();
      }
    }
  }
  ans = choice;
  s_.set_cursor(row, col);
  s_.write_string(ans ? "YES" : "NO ", attr::kNormal);
  return InputEnd::Entered;
}

bool Dialogue::confirm(ConfirmKind kind) {
  std::string_view prompt = kConfirmPrompts[static_cast<int>(kind)];
  s_.save_cursor();
  s_.set_cursor(2, 12);
  s_.write_repeated(' ', 63, attr::kNormal);
  s_.low_buzz();
  s_.write_at(2, 12, prompt, attr::kNormal);
  int row = s_.row(), col = s_.col();
  // NO is preselected, so ENTER alone declines.
  bool ans = false;
  for (;;) {
    ans = false;
    if (answer(true, ans) != InputEnd::Escaped) break;
    // The question must be answered with YES or NO.
    s_.two_tone_alert();
    // Back to where the first question stood, or the next one would start wherever the old answer
    // left the cursor.
    s_.set_cursor(row, col);
  }
  // Blanks columns 12 to 74, which hold the prompt and the answer.
  s_.set_cursor(2, 12);
  s_.write_repeated(' ', 63, attr::kNormal);
  s_.restore_cursor();
  return ans;
}

}  // namespace qs::ui

#include "ui/screen_unit.h"

namespace qs::ui {

namespace {
// The tones: divisors 1016, 1356 and 3416 of the 1193180 Hz timer. The BIOS delay loops are
// given as round counts; on our machines the halves of the alert last 60 ms, the buzz 120 ms.
constexpr unsigned kAlertHighHz = 1174;
constexpr unsigned kAlertLowHz = 880;
constexpr unsigned kBuzzHz = 349;
constexpr unsigned kAlertHalfMs = 60;
constexpr unsigned kBuzzMs = 120;
}  // namespace

ScreenUnit::ScreenUnit(Machine& m, Mapping mapping) : m_(m), mapping_(mapping) { video_setup(); }

// The mapping values are worked out only here, so a change of video mode needs another call before
// further text is written.
void ScreenUnit::video_setup() {
  if (video::is_monochrome(m_.video_mode())) {
    highlight_ = 0x70;
    fg_mask_ = 0x07;
  } else {
    highlight_ = 0x02;
    fg_mask_ = 0x00;
  }
  if (mapping_ == Mapping::NoForegroundMask) fg_mask_ = 0;
  m_.set_keyboard_flags(m_.keyboard_flags() & ~(kbflag::kNumLock | kbflag::kCapsLock));
}

std::uint8_t ScreenUnit::map_attribute(std::uint8_t attr) const {
  // On a colour display 0x60 becomes 0x02 and 0xC0 becomes 0x82, its blink bit kept; on monochrome
  // they become 0x70 and 0xF0. Without background bits, 0x06 stays 0x06 in colour and becomes 0x07
  // on monochrome.
  if (attr & 0x70) return static_cast<std::uint8_t>((attr & 0x80) | highlight_);
  return static_cast<std::uint8_t>(attr | fg_mask_);
}

void ScreenUnit::cursor_shape(bool on) {
  std::uint8_t start = m_.video_mode() == 7 ? 12 : 6;
  std::uint8_t end = m_.video_mode() == 7 ? 13 : 7;
  // Bit 5 of the start line hides the cursor on PC display hardware.
  if (!on) start |= 0x20;
  m_.screen().set_cursor_shape(start, end);
}

void ScreenUnit::put(int row, int col, std::uint8_t ch, std::uint8_t mapped_attr) {
  m_.screen().put(row, col, Cell{ch, mapped_attr});
}

void ScreenUnit::scroll_up(int top, int left, int bottom, int right) {
  TextScreen& s = m_.screen();
  // Going downwards reads each row before it is overwritten; scroll_down goes upwards for the same
  // reason. A window of one row is simply blanked.
  for (int r = top; r < bottom; ++r)
    for (int c = left; c <= right; ++c) s.put(r, c, s.at(r + 1, c));
  for (int c = left; c <= right; ++c) s.put(bottom, c, Cell{' ', 0x07});
}

void ScreenUnit::scroll_down(int top, int left, int bottom, int right) {
  TextScreen& s = m_.screen();
  for (int r = bottom; r > top; --r)
    for (int c = left; c <= right; ++c) s.put(r, c, s.at(r - 1, c));
  for (int c = left; c <= right; ++c) s.put(top, c, Cell{' ', 0x07});
}

void ScreenUnit::clear_window(int top, int left, int bottom, int right) {
  TextScreen& s = m_.screen();
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) s.put(r, c, Cell{' ', 0x07});
  // Callers may write straight after clearing: the write position is now the window's top left
  // corner.
  set_cursor(top, left);
}

void ScreenUnit::two_tone_alert() {
  m_.tone(kAlertHighHz, kAlertHalfMs, ToneUse::Alert);
  m_.tone(kAlertLowHz, kAlertHalfMs, ToneUse::AlertSecond);
}

void ScreenUnit::low_buzz() { m_.tone(kBuzzHz, kBuzzMs, ToneUse::Buzz); }

// There is one saved place, so a second save replaces the first. It holds the machine's cursor,
// not the write position; restore_cursor sets both to it.
void ScreenUnit::save_cursor() {
  saved_row_ = m_.screen().cursor_row();
  saved_col_ = m_.screen().cursor_col();
  saved_start_ = m_.screen().cursor_start();
  saved_end_ = m_.screen().cursor_end();
}

void ScreenUnit::restore_cursor() {
  set_cursor(saved_row_, saved_col_);
  m_.screen().set_cursor_shape(saved_start_, saved_end_);
}

void ScreenUnit::get_cursor(int& row, int& col) const {
  row = m_.screen().cursor_row();
  col = m_.screen().cursor_col();
}

void ScreenUnit::recolour(int count, std::uint8_t attr) {
  std::uint8_t a = map_attribute(attr);
  int start_row = row_, start_col = col_;
  for (int i = 0; i < count; ++i) {
    if (row_ < 25 && col_ < 80) put(row_, col_, m_.screen().at(row_, col_).ch, a);
    ++col_;
  }
  // Only the cursor returns to the start. The write position stays after the recoloured cells: 5
  // cells from column 12 leave it at 17.
  m_.screen().set_cursor(start_row, start_col);
}

void ScreenUnit::write_char(std::uint8_t ch, std::uint8_t attr) {
  if (row_ < 25 && col_ < 80) put(row_, col_, ch, map_attribute(attr));
  // There is no wrapping here: after column 79 the position runs on to 80 and beyond, and
  // characters are dropped until it is set again.
  ++col_;
  m_.screen().set_cursor(row_, col_ < 80 ? col_ : 79);
}

void ScreenUnit::set_cursor(int row, int col) {
  row_ = row;
  col_ = col;
  m_.screen().set_cursor(row, col);
}

void ScreenUnit::write_repeated(std::uint8_t ch, int count, std::uint8_t attr) {
  std::uint8_t a = map_attribute(attr);
  for (int i = 0; i < count; ++i) {
    if (row_ < 25 && col_ + i < 80) put(row_, col_ + i, ch, a);
  }
  if (count > 0) {
    col_ += count;
    m_.screen().set_cursor(row_, col_ < 80 ? col_ : 79);
  }
}

void ScreenUnit::wrap_write(std::string_view text, int& row, int& col, std::uint8_t attr, int limit,
                            int wrap_to) {
  std::uint8_t a = map_attribute(attr);
  int r = row_, c = col_;
  for (unsigned char ch : text) {
    if (r < 25 && c < 80) put(r, c, ch, a);
    ++c;
    // The wrap comes right after the limit column is filled, not before the next character. "WAIT"
    // written from column 76 of row 5 therefore ends at row 6, column 76.
    if (c > limit) {
      c = wrap_to;
      ++r;
    }
  }
  row_ = r;
  col_ = c;
  m_.screen().set_cursor(r < 25 ? r : 24, c < 80 ? c : 79);
  row = r;
  col = c;
}

void ScreenUnit::write_string(std::string_view text, int& row, int& col, std::uint8_t attr) {
  wrap_write(text, row, col, attr, 79, 0);
}

void ScreenUnit::write_string(std::string_view text, std::uint8_t attr) {
  int r, c;
  write_string(text, r, c, attr);
}

void ScreenUnit::write_text_in_area(std::string_view text, int& row, int& col, std::uint8_t attr) {
  // Each wrap column lies in the same area as the text it continues, so a message written in
  // several calls keeps to the area it began in.
  if (col_ <= 10) wrap_write(text, row, col, attr, 10, 0);
  else if (col_ <= 74) wrap_write(text, row, col, attr, 74, 12);
  else wrap_write(text, row, col, attr, 79, 76);
}

void ScreenUnit::write_text_in_area(std::string_view text, std::uint8_t attr) {
  int r, c;
  write_text_in_area(text, r, c, attr);
}

void ScreenUnit::write_at(int row, int col, std::string_view text, std::uint8_t attr) {
  set_cursor(row, col);
  write_string(text, attr);
}

bool ScreenUnit::timed_key_wait(unsigned count) {
  // Measured on the machine's steady clock, the wait lasts its 9 x count ticks at any time of
  // day: the BIOS tick count starts again from 0 at midnight, and a deadline taken from it just
  // before would be reached at once (or, the day after, never). It ends when the count has gone
  // past the deadline: one tick more than 9 x count.
  const SteadyTime deadline = m_.now() + ticks_duration(9 * count + 1);
  while (m_.wait_key(deadline)) {
    if (auto k = m_.poll_key()) {
      key_type = k->type;
      key_code = k->code;
      return k->is_ordinary(keycode::kEsc);
    }
  }
  return false;
}

void ScreenUnit::notice_wait(unsigned count) {
  // The timed key wait's length, on the same steady clock, but the key stays where it is.
  m_.wait_key(m_.now() + ticks_duration(9 * count + 1));
}

void ScreenUnit::poll_key() {
  // The key is consumed, but unlike in timed_key_wait an ESC does not set the escape flag; the
  // caller has to look for it in key_code.
  if (auto k = m_.poll_key()) {
    key_type = k->type;
    key_code = k->code;
  } else {
    key_type = KeyType::None;
  }
}

}  // namespace qs::ui

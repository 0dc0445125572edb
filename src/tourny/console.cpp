/*
 * Keeps a 1-based write position and a colour, and turns text into cells of the machine's screen.
 * print goes through put_char, which calls new_line past column 80, and sync_cursor then copies
 * the position to the screen's 0-based cursor. The input field is built from the same calls plus
 * read_key, redrawing itself after each key.
 */
#include "tourny/console.h"

namespace qs::tourny {
namespace {

constexpr int kScrollBottom = 24;  // row 25 is outside the console stream's scrolling

}  // namespace

void Console::set_80_columns() {
  m_.set_video_mode(video::is_monochrome(m_.video_mode()) ? video::kText80Mono : video::kText80Colour);
  // Keys are read without echo and the input field draws its own underscore.
  m_.screen().set_cursor_shape(0x20, 0);
  row_ = 1;
  col_ = 1;
  sync_cursor();
}

void Console::restore_cursor() { m_.screen().set_cursor_shape(6, 7); }

void Console::cls() {
  m_.screen().clear(colour_);
  row_ = 1;
  col_ = 1;
  sync_cursor();
}

void Console::locate(int row, int col) {
  row_ = row < 1 ? 1 : (row > kRows ? kRows : row);
  col_ = col < 1 ? 1 : (col > kCols ? kCols : col);
  sync_cursor();
}

void Console::sync_cursor() { m_.screen().set_cursor(row_ - 1, col_ - 1); }

void Console::put_char(std::uint8_t ch) {
  m_.screen().put(row_ - 1, col_ - 1, Cell{ch, colour_});
  if (++col_ > kCols) new_line();
}

void Console::print(std::string_view text) {
  for (char c : text) put_char(static_cast<std::uint8_t>(c));
  sync_cursor();
}

void Console::new_line() {
  col_ = 1;
  // From row 24, and also from row 25, the rows above scroll and the position lands on row 24; row
  // 25 keeps its text.
  if (row_ < kScrollBottom) {
    ++row_;
  } else {
    TextScreen& s = m_.screen();
    // Copied top down, so each row is read before it is overwritten.
    for (int r = 0; r < kScrollBottom - 1; ++r)
      for (int c = 0; c < kCols; ++c) s.put(r, c, s.at(r + 1, c));
    for (int c = 0; c < kCols; ++c) s.put(kScrollBottom - 1, c, Cell{' ', colour_});
    row_ = kScrollBottom;
  }
  sync_cursor();
}

void Console::centred(std::string_view text) {
  // A text of 11 characters starts at column 40 - 6 = 34.
  locate(row_, centred_column(text.size()));
  print(text);
  new_line();
}

void Console::clear_field() {
  const int row = row_, col = col_;
  for (int c = col; c <= kFieldEnd; ++c) m_.screen().put(row - 1, c - 1, Cell{' ', colour_});
  locate(row, col);
}

std::uint8_t Console::read_key() {
  for (;;) {
    if (auto k = m_.poll_key()) {
      if (k->type == KeyType::Ordinary) return k->code;
      continue;
    }
    m_.wait_key(kNoDeadline);
  }
}

void Console::wait_any_key() {
  for (;;) {
    if (m_.poll_key()) return;
    m_.wait_key(kNoDeadline);
  }
}

std::string Console::input_field(int max_length) {
  set_colour(colour::kYellow);
  const int start_row = row_, start_col = col_;
  std::string buffer;
  for (;;) {
    locate(start_row, start_col);
    print(buffer);
    // The space after the underscore wipes what Backspace leaves: AB_ becomes A_ and a blank.
    print("_ ");
    locate(start_row, start_col);
    const std::uint8_t key = read_key();
    if (key == keycode::kEsc) {
      buffer.clear();
      break;
    }
    if (key == keycode::kEnter) {
      locate(start_row, start_col + static_cast<int>(buffer.size()));
      print(" ");
      break;
    }
    if (key == keycode::kBackspace) {
      if (!buffer.empty()) buffer.pop_back();
    } else if (key >= 32 && static_cast<int>(buffer.size()) < max_length) {
      buffer.push_back(static_cast<char>(key));
    }
  }
  // Leaves the position at column 1 of the next row, so a caller that asks again must locate the
  // field itself.
  locate(start_row, 1);
  new_line();
  set_colour(colour::kBrightWhite);
  return buffer;
}

}  // namespace qs::tourny

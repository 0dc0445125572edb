/*
 * Edits a punctuated number in place and packs its digits two to a byte. The editing loop works on
 * a list of the digit places in the string, so cursor moves are steps in that list and the
 * punctuation is never reached. Storing walks the same kind of places in the same order, which is
 * what ties the two functions together.
 */
#include "cardeditor/digit_field.h"

#include <vector>

namespace qs::cardeditor {
namespace {

constexpr char kUnknownDigit = '?';

bool is_digit_place(char c) { return (c >= '0' && c <= '9') || c == kUnknownDigit; }

}  // namespace

ui::InputEnd edit_digit_field(ui::Dialogue& d, std::string& shown, int row, int col, std::uint8_t attr) {
  ui::ScreenUnit& s = d.screen();
  // Maps digit number to string index: "(123) 456-7890" gives 1, 2, 3, 6, 7, 8, 10, 11, 12, 13.
  std::vector<int> places;
  for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
    if (is_digit_place(shown[static_cast<std::size_t>(i)])) places.push_back(i);
  }
  d.insert_off();
  s.write_at(row, col, shown, attr);
  if (places.empty()) return ui::InputEnd::Entered;
  std::size_t at = 0;
  // Stays true until a digit, Right or Del is used; Left and Backspace do not clear it, so Del
  // after them still zeroes the whole field.
  bool first_key = true;
  // Changes `shown` at once, so digits typed before an ESC remain in the caller's string.
  auto put_digit = [&](std::size_t place, char ch) {
    shown[static_cast<std::size_t>(places[place])] = ch;
    s.set_cursor(row, col + places[place]);
    s.write_char(static_cast<std::uint8_t>(ch), attr);
  };
  for (;;) {
    s.set_cursor(row, col + places[at]);
    Key k = d.read_key();
    if (k.type == KeyType::Ordinary) {
      if (k.code == keycode::kEnter) return ui::InputEnd::Entered;
      if (k.code == keycode::kEsc) return ui::InputEnd::Escaped;
      if (k.code >= '0' && k.code <= '9') {
        first_key = false;
        put_digit(at, static_cast<char>(k.code));
        // At the last place the cursor stays, and a further digit replaces the last one.
        if (at + 1 < places.size()) ++at;
        continue;
      }
      // Backspace only steps back and erases nothing; at the first place it falls through to the
      // alert.
      if (k.code == keycode::kBackspace && at > 0) {
        --at;
        continue;
      }
      s.two_tone_alert();
      continue;
    }
    switch (k.code) {
      case scan::kLeft:
        if (at > 0) {
          --at;
        } else {
          s.two_tone_alert();
        }
        break;
      case scan::kRight:
        first_key = false;
        if (at + 1 < places.size()) {
          ++at;
        } else {
          s.two_tone_alert();
        }
        break;
      case scan::kDel:
        if (first_key) {
          for (std::size_t i = 0; i < places.size(); ++i) put_digit(i, '0');
          at = 0;
        } else {
          put_digit(at, '0');
        }
        first_key = false;
        break;
      case scan::kPgUp:
      case scan::kPgDn:
        if (d.confirm(ui::ConfirmKind::FinishedCard)) {
          return k.code == scan::kPgUp ? ui::InputEnd::CardFinishedBack : ui::InputEnd::CardFinished;
        }
        break;
      case scan::kEnd:
        if (d.confirm(ui::ConfirmKind::FinishedFile)) return ui::InputEnd::FileFinished;
        break;
      case scan::kF8:
        break;  // the key reader has toggled the help
      case scan::kIns:
        d.insert_off();
        s.two_tone_alert();
        break;
      default:
        s.two_tone_alert();
        break;
    }
  }
}

void store_typed_digits(std::string_view shown, std::span<std::uint8_t, 5> packed, int first) {
  int n = first;
  for (char c : shown) {
    if (!is_digit_place(c)) continue;
    // Five bytes hold ten nibbles; digits beyond them are dropped rather than written past the
    // span.
    if (n >= 10) break;
    if (c != kUnknownDigit) {
      std::uint8_t& b = packed[static_cast<std::size_t>(n / 2)];
      std::uint8_t digit = static_cast<std::uint8_t>(c - '0');
      // Replaces one nibble and keeps its neighbour: with n = 3 and digit 7, byte 1 goes from 0x25
      // to 0x27.
      b = static_cast<std::uint8_t>(n % 2 == 0 ? (b & 0x0F) | (digit << 4) : (b & 0xF0) | digit);
    }
    // A "?" is counted too, so the digits after it still land in their own nibbles.
    ++n;
  }
}

}  // namespace qs::cardeditor

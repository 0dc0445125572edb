/*
 * Draws a short status word at column 76 of its own row, or blanks as many cells, then restores
 * the write position and the cursor.
 */
#include "ui/indicators.h"

#include <string_view>

namespace qs::ui {
namespace {

struct IndicatorLayout {
  int row;
  std::string_view text;
  std::uint8_t attr;
};

IndicatorLayout layout_of(Indicator which) {
  switch (which) {
    case Indicator::Err: return {4, "ERR ", 0xC0};
    case Indicator::Wait: return {5, "WAIT", 0xB0};
    case Indicator::Num: return {6, "NUM", 0x60};
    case Indicator::Ins: return {8, "INS ", 0x60};
    case Indicator::Caps: return {9, "CAPS", 0x60};
    case Indicator::Busy: return {11, "BUSY", 0xB0};
  }
  return {4, "", 0x06};
}

}  // namespace

void show_indicator(ScreenUnit& s, Indicator which, bool on) {
  IndicatorLayout place = layout_of(which);
  int write_row = s.row(), write_col = s.col();
  int cur_row, cur_col;
  s.get_cursor(cur_row, cur_col);
  s.set_cursor(place.row, 76);
  if (on) s.write_text_in_area(place.text, place.attr);
  else s.write_text_in_area(std::string(place.text.size(), ' '), 0x06);
  // This call moves both places, so the machine's cursor goes back last. They can differ:
  // write_char in column 79 leaves the write position at 80 but the cursor at 79.
  s.set_cursor(write_row, write_col);
  s.machine().screen().set_cursor(cur_row, cur_col);
}

}  // namespace qs::ui

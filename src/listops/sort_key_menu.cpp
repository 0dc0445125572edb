/*
 * Lets the user edit sort priorities in a column of keys and hands the result back only on a
 * finished edit. The menu loop turns each key press into a call on SortKeyPriorities, which owns a
 * working copy of the order and the next priority to give, then redraws the column from that copy.
 * The caller's order is written once, after the loop, so ESC needs no undo.
 */
#include "listops/sort_key_menu.h"

#include <string>

#include "listops/list_help.h"

namespace qs::listops {
namespace {

using cardstore::SortKey;
using cardstore::kSortKeys;

constexpr int kPriorityColumn = 11;  // after the longest label, "FIRST NAME "

// Two characters wide in each case, so a redraw wipes the old number: 0 gives blanks, 7 gives " 7"
// and 12 gives "12".
std::string priority_text(int p) {
  if (p == 0) return "  ";
  std::string t = std::to_string(p);
  return t.size() < 2 ? " " + t : t;
}

void draw_key(ui::Dialogue& d, int row, int col, const cardstore::SortDescriptor& order, int k, bool marked) {
  ui::ScreenUnit& s = d.screen();
  std::string label(cardstore::sort_key_label(static_cast<SortKey>(k)));
  s.write_at(row + k, col, label, marked ? ui::attr::kHighlight : ui::attr::kNormal);
  s.write_repeated(' ', kPriorityColumn - static_cast<int>(label.size()), ui::attr::kNormal);
  s.write_string(priority_text(order.priority[k]), ui::attr::kNormal);
}

}  // namespace

SortKeyPriorities::Enter SortKeyPriorities::enter(SortKey k) {
  const int r = order_[k];
  // A priority below next_ counts as settled; giving the key a new one would leave a hole in the
  // numbers before next_.
  if (r != 0 && r < next_) return Enter::Refused;
  // The keys from the next priority on make room; a key that had priority r only moves the
  // ones between, since its own place comes free.
  for (int j = 0; j < kSortKeys; ++j) {
    // With A=1, B=2, C=3 and next_ at 1, ENTER on C raises A to 2 and B to 3, then C becomes 1.
    // Keys behind C's old place would stay put.
    const int p = order_.priority[j];
    if (j == static_cast<int>(k) || p < next_) continue;
    if (r == 0 || p < r) order_.priority[j] = static_cast<std::uint8_t>(p + 1);
  }
  order_[k] = static_cast<std::uint8_t>(next_);
  ++next_;
  return next_ > 13 ? Enter::Finished : Enter::Given;
}

bool SortKeyPriorities::remove(SortKey k) {
  const int r = order_[k];
  if (r == 0) return false;
  order_[k] = 0;
  int highest = 0;
  for (auto& p : order_.priority) {
    if (p > r) --p;
    if (p > highest) highest = p;
  }
  // Priorities must stay without gaps. If 1, 2 and 3 were given, next_ is 4; removing 2 leaves 2
  // as the highest, so next_ falls back to 3.
  if (next_ > highest) next_ = highest + 1;
  return true;
}

void draw_sort_keys(ui::Dialogue& d, int row, int col, const cardstore::SortDescriptor& order, int marked) {
  for (int k = 0; k < kSortKeys; ++k) draw_key(d, row, col, order, k, k == marked);
}

ui::InputEnd sort_key_menu(ui::Dialogue& d, int row, int col, cardstore::SortDescriptor& order) {
  ui::ScreenUnit& s = d.screen();
  SortKeyPriorities work(order);
  int current = 0;
  d.choice_legend();
  bool finished = false;
  for (;;) {
    draw_sort_keys(d, row, col, work.order(), current);
    // Help messages for the keys are numbered consecutively in the order of the SortKey values.
    d.show_help(help::kSortKeys + current);
    s.set_cursor(row + current, col);
    Key k = d.read_key();
    const SortKey key = static_cast<SortKey>(current);
    if (k.is_ordinary(keycode::kEnter)) {
      SortKeyPriorities::Enter e = work.enter(key);
      if (e == SortKeyPriorities::Enter::Refused) s.two_tone_alert();
      if (e == SortKeyPriorities::Enter::Finished) {
        finished = true;
        break;
      }
    } else if (k.is_ordinary(keycode::kEsc)) {
      break;
    } else if (k.is_extended(scan::kEnd)) {
      finished = true;
      break;
    } else if (k.is_extended(scan::kDel)) {
      if (!work.remove(key)) s.two_tone_alert();
    } else if (k.is_extended(scan::kUp) || k.is_extended(scan::kLeft)) {
      if (current == 0) s.two_tone_alert();
      else --current;
    } else if (k.is_extended(scan::kDown) || k.is_extended(scan::kRight)) {
      if (current == kSortKeys - 1) s.two_tone_alert();
      else ++current;
    } else if (k.is_extended(scan::kF8)) {
      // the key reader has toggled the help
    } else {
      if (k.is_extended(scan::kIns)) d.insert_off();
      s.two_tone_alert();
    }
  }
  // Must precede the redraw below, which shows the caller's order with no key marked.
  if (finished) order = work.order();
  draw_sort_keys(d, row, col, order);
  d.clear_help_lines();
  d.clear_legend_column();
  return finished ? ui::InputEnd::Entered : ui::InputEnd::Escaped;
}

}  // namespace qs::listops

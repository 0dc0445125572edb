/*
 * Runs a column of items as a menu, drawing the current one highlighted and showing its help
 * message before each key is read. The single choice returns an index at the first ENTER, while
 * the multiple choice gathers bits for the answer and a separate mask of stars for the screen
 * until END. Both leave the F8 and Ins toggles to the dialogue's key reader and deal only with
 * what follows from them. A menu needs at least one item, since the current index is used
 * unchecked.
 */
#include "ui/choice_menu.h"

namespace qs::ui {
namespace {

constexpr std::uint8_t kNormal = ui::attr::kNormal;
constexpr std::uint8_t kMarked = ui::attr::kHighlight;

int item_count(const ChoiceMenu& m) { return static_cast<int>(m.items.size()); }

// With help_base 40, item 2 shows message 42 when its offset is negative and 45 when its offset is
// 5.
int item_help(const ChoiceMenu& m, int i) {
  int offset = m.items[static_cast<std::size_t>(i)].help_offset;
  return m.help_base + (offset < 0 ? i : offset);
}

void draw_item(ui::Dialogue& d, const ChoiceMenu& m, int i, std::uint8_t a) {
  d.screen().write_at(m.row + i, m.col, m.items[static_cast<std::size_t>(i)].label, a);
}

void draw_star(ui::Dialogue& d, const ChoiceMenu& m, int i, bool on) {
  if (!m.star_column) return;
  const auto& item = m.items[static_cast<std::size_t>(i)];
  d.screen().write_at(m.row + i, m.col + static_cast<int>(item.label.size()), on ? "*" : " ", kNormal);
}

// Moves the mark for an arrow key; false (with the alert) at either end or for other keys.
bool arrow(ui::Dialogue& d, Key k, int count, int& current) {
  if (k.type != KeyType::Extended) return false;
  int to = current;
  if (k.code == scan::kUp || k.code == scan::kLeft) to = current - 1;
  else if (k.code == scan::kDown || k.code == scan::kRight) to = current + 1;
  else return false;
  if (to < 0 || to >= count) {
    d.screen().two_tone_alert();
    return true;
  }
  current = to;
  return true;
}

bool is_arrow(Key k) {
  return k.type == KeyType::Extended &&
         (k.code == scan::kUp || k.code == scan::kDown || k.code == scan::kLeft || k.code == scan::kRight);
}

}  // namespace

void draw_choice_menu(ui::Dialogue& d, const ChoiceMenu& m, std::uint32_t marked) {
  for (int i = 0; i < item_count(m); ++i) {
    draw_item(d, m, i, kNormal);
    // Bit i stands for item i: 5 puts stars after items 0 and 2. The others get a blank, which
    // wipes old stars.
    draw_star(d, m, i, (marked >> i) & 1u);
  }
}

std::optional<int> single_choice(ui::Dialogue& d, const ChoiceMenu& m, int start) {
  ui::ScreenUnit& s = d.screen();
  int current = start >= 0 && start < item_count(m) ? start : 0;
  draw_choice_menu(d, m, 0);
  for (;;) {
    draw_item(d, m, current, kMarked);
    d.show_help(item_help(m, current));
    s.set_cursor(m.row + current, m.col);
    Key k = d.read_key();
    if (k.is_ordinary(keycode::kEnter)) {
      draw_item(d, m, current, kNormal);
      draw_star(d, m, current, true);
      return current;
    }
    if (k.is_ordinary(keycode::kEsc)) {
      draw_item(d, m, current, kNormal);
      return std::nullopt;
    }
    // The key reader has already switched the help; the next round redraws the item.
    if (k.is_extended(scan::kF8)) continue;
    const int before = current;
    if (is_arrow(k)) {
      arrow(d, k, item_count(m), current);
      if (current != before) draw_item(d, m, before, kNormal);
      continue;
    }
    // The key reader has just toggled insert mode; whichever state it was in, it ends up off here.
    if (k.is_extended(scan::kIns)) d.insert_off();
    s.two_tone_alert();
  }
}

InputEnd multiple_choice(ui::Dialogue& d, const ChoiceMenu& m, std::uint8_t& answer, int legend_help) {
  ui::ScreenUnit& s = d.screen();
  const int count = item_count(m);
  int current = 0;
  std::uint8_t bits = 0;
  std::uint32_t stars = 0;
  int enters = 0;
  d.show_help(legend_help);
  draw_choice_menu(d, m, 0);
  for (;;) {
    draw_item(d, m, current, kMarked);
    d.show_help(item_help(m, current));
    s.set_cursor(m.row + current, m.col);
    Key k = d.read_key();
    const int before = current;
    if (k.is_ordinary(keycode::kEnter)) {
      ++enters;
      // This ENTER is still counted, so END is accepted straight after it and stores 0.
      if (current == 0 && m.first_item_clears) {
        bits = 0;
        stars = 0;
        draw_choice_menu(d, m, 0);
        continue;
      }
      bits |= m.items[static_cast<std::size_t>(current)].bits;
      stars |= 1u << current;
      draw_item(d, m, current, kNormal);
      draw_star(d, m, current, true);
      // After the last item the mark stays put, so another ENTER there adds nothing new.
      if (current + 1 < count) ++current;
      continue;
    }
    if (k.is_ordinary(keycode::kEsc)) {
      draw_item(d, m, current, kNormal);
      d.clear_legend_column();
      return InputEnd::Escaped;
    }
    if (k.is_extended(scan::kEnd)) {
      if (!m.end_any_time && enters == 0) {
        s.two_tone_alert();
        continue;
      }
      answer = bits;
      // Items 1 and 3 chosen give the mask 10; bits of 0 give 1, a star on the first item alone.
      draw_choice_menu(d, m, bits == 0 ? 1u : stars);
      d.clear_legend_column();
      return InputEnd::Entered;
    }
    if (k.is_extended(scan::kHome)) {
      bits = 0;
      stars = 0;
      // END needs a fresh ENTER after this unless end_any_time is set.
      enters = 0;
      current = 0;
      draw_choice_menu(d, m, 0);
      continue;
    }
    if (k.is_extended(scan::kF8)) continue;
    if (is_arrow(k)) {
      arrow(d, k, count, current);
      if (current != before) draw_item(d, m, before, kNormal);
      continue;
    }
    if (k.is_extended(scan::kIns)) d.insert_off();
    s.two_tone_alert();
  }
}

}  // namespace qs::ui

#include "listops/sorting.h"

#include "selection/card_counter.h"

#include <string>
#include <vector>

#include "cardstore/card_block_codec.h"
#include "cardstore/card_file.h"
#include "cardstore/card_sort.h"
#include "cardstore/disk_space.h"
#include "ui/store_messages.h"
#include "selection/card_counter.h"
#include "listops/card_file_open.h"
#include "selection/file_name_prompt.h"
#include "listops/list_help.h"
#include "listops/sort_key_menu.h"
#include "ui/file_messages.h"

namespace qs::listops {
namespace {

using cardstore::slot::kTextFile;

constexpr int kAreaTop = 4, kAreaLeft = 12, kAreaBottom = 22, kAreaRight = 74;
constexpr int kQuestionRow = 6;
constexpr int kAnswerCol = 48;  // after "SELECT SORT KEYS USE STANDARD SORT? "
constexpr int kStandardSortHelp = 0xEC;

void show_sort_malfunction(ui::Dialogue& d) {
  ui::ScreenUnit& s = d.screen();
  d.clear_help_lines();
  s.two_tone_alert();
  s.write_at(1, 12, "DISK MALFUNCTION DURING SORT-ABORT", ui::attr::kHighlight);
  s.timed_key_wait(26);
  d.clear_help_lines();
}

void show_sort_disk_full(ui::Dialogue& d) {
  d.clear_help_lines();
  ui::disk_full(d);
  d.screen().timed_key_wait(16);
  d.clear_help_lines();
}

// The damaged cards of the file sorted, by their numbers in it (from 1), as the sort tells them:
// it carries them through as they are, and the user is told which they are.
struct DamagedCards {
  std::vector<std::uint64_t> numbers;  // the first few
  std::uint64_t total = 0;
};

// "DAMAGED CARDS KEPT AS THEY WERE: LIST.CFD" and their numbers, as many as the line holds.
void show_damaged_cards_kept(ui::Dialogue& d, const std::string& name, const DamagedCards& damaged) {
  ui::ScreenUnit& s = d.screen();
  d.clear_help_lines();
  s.write_at(1, 12, std::string(damaged.total == 1 ? "DAMAGED CARD KEPT AS IT WAS: " : "DAMAGED CARDS KEPT AS THEY WERE: ") +
                        name.substr(0, 30),
             ui::attr::kHighlight);
  const std::string tail = damaged.total > 1 ? " (" + std::to_string(damaged.total) + " IN ALL)" : "";
  std::string line = damaged.total == 1 ? "CARD" : "CARDS";
  for (std::size_t i = 0; i < damaged.numbers.size(); ++i) {
    const std::string next = (i ? ", " : " ") + std::to_string(damaged.numbers[i]);
    if (line.size() + next.size() + tail.size() + 4 > 63) {
      line += ", ...";
      break;
    }
    line += next;
  }
  line += tail;
  constexpr std::string_view kCheck = ". cfdtool check shows the damage.";
  if (line.size() + kCheck.size() <= 63) line += kCheck;
  s.write_at(2, 12, line.substr(0, 63), ui::attr::kNormal);
  s.two_tone_alert();
  d.press_any_key_line();
  s.timed_key_wait(20);
  d.clear_bottom_line();
}

// "2 SAME CARDS KEPT ONCE" after a sort that dropped the earlier copies of cards.
void show_kept_once(ui::Dialogue& d, std::uint64_t dropped) {
  d.clear_help_lines();
  d.screen().write_at(1, 12, std::to_string(dropped) + (dropped == 1 ? " SAME CARD KEPT ONCE" : " SAME CARDS KEPT ONCE") +
                                 " (THE ONE LAST IN THE FILE)",
                      ui::attr::kHighlight);
  d.press_any_key_line();
  d.screen().timed_key_wait(20);
  d.clear_bottom_line();
}

// Step 6: the sort of the open file by the current order, under BUSY. The file is replaced by
// its sorted version in one step, or left as it was.
void run_sort(ListContext& ctx) {
  ui::Dialogue& d = ctx.d;
  ui::ScreenUnit& s = d.screen();
  d.busy_on();
  std::uint32_t length = 0;
  DosStatus st = ctx.slots.file_length(kTextFile, length);
  if (!st) {
    ctx.slots.close_quietly(kTextFile);
    show_sort_malfunction(d);
  } else if (!cardstore::disk_space_check(ctx.slots, length)) {
    // The disk too small: nothing is changed.
    ctx.slots.close_quietly(kTextFile);
    d.clear_help_lines();
    s.clear_window(0, 12, 0, 74);
  } else {
    ctx.slots.header.set_descriptor(ctx.current_sort);
    // The card counter on the bottom line follows the cards as the sorted file is written.
    cardstore::CardSortOptions options;
    options.progress = [&s](std::uint64_t written, std::uint64_t total) {
      show_card_counter(s, static_cast<int>(written), static_cast<int>(total), false, 0, 0);
      s.machine().present();
    };
    const std::string name = ctx.slots.at(kTextFile).name;
    DamagedCards damaged;
    options.damaged = [&damaged](std::uint64_t index, const cardstore::CardRecord& c) {
      if (cardstore::card_content_damage(c) == cardstore::CardDamage::None) return;
      if (damaged.numbers.size() < 12) damaged.numbers.push_back(index + 1);
      ++damaged.total;
    };
    cardstore::CardSortResult r = cardstore::sort_card_file(ctx.slots, kTextFile, ctx.current_sort, options);
    if (r.complete()) {
      d.busy_off();
      if (damaged.total > 0) show_damaged_cards_kept(d, name, damaged);
      if (r.cards_read > r.cards_written) show_kept_once(d, r.cards_read - r.cards_written);
    } else if (r.stop == cardstore::CardSortStop::NotCardFile) {
      ui::show_not_card_file(s, ctx.slots.at(kTextFile).name);
      d.clear_help_lines();
    } else if (r.stop == cardstore::CardSortStop::DiskFull) {
      // The sorted version did not fit beside the file: the file is as it was, and the user
      // learns that the disk needs room before the sort can be run again.
      show_sort_disk_full(d);
    } else if (!r.complete()) {
      show_sort_malfunction(d);
    }
  }
  ctx.slots.close_quietly(kTextFile);
  d.busy_off();
}

// Steps 4 and 5: the order to sort by. False after ESC on the question.
bool choose_order(ListContext& ctx) {
  ui::Dialogue& d = ctx.d;
  ui::ScreenUnit& s = d.screen();
  for (;;) {
    s.write_at(kQuestionRow, kAreaLeft, "SELECT SORT KEYS ", ui::attr::kNormal);
    s.write_string("USE STANDARD SORT? ", ui::attr::kNormal);
    d.show_help(kStandardSortHelp);
    bool standard = true;
    const ui::InputEnd end = d.answer(true, standard);
    d.clear_help_lines();
    if (end == ui::InputEnd::Escaped) {
      s.clear_window(kQuestionRow, kAreaLeft, kQuestionRow, kAreaRight);
      return false;
    }
    if (standard) {
      ctx.current_sort = cardstore::kStandardSortOrder;
      return true;
    }
    s.set_cursor(kQuestionRow, kAnswerCol);
    s.write_repeated(' ', 3, ui::attr::kNormal);
    if (sort_key_menu(d, kQuestionRow, kAnswerCol, ctx.current_sort) == ui::InputEnd::Entered) return true;
    // ESC in the menu: the order stays as it was and the question comes again.
    s.clear_window(kQuestionRow, kAnswerCol, kQuestionRow + cardstore::kSortKeys - 1, kAreaRight);
  }
}

}  // namespace

void sorting(ListContext& ctx) {
  ui::Dialogue& d = ctx.d;
  ui::ScreenUnit& s = d.screen();
  for (;;) {
    s.clear_window(kAreaTop, kAreaLeft, kAreaBottom, kAreaRight);
    s.write_at(kAreaTop, kAreaLeft, "FILE TO SORT: ", ui::attr::kNormal);
    if (!file_name_prompt(d, ctx.slots, ctx.other_file_name, prompt_mode::kCardFileName | prompt_mode::kTextFileSlot)) {
      return;
    }
    if (refuse_scratch_name(d, ctx.slots.at(kTextFile).name)) continue;
    OpenOutcome opened = open_card_file(d, ctx.slots, kTextFile);
    if (opened == OpenOutcome::Leave) return;
    if (opened == OpenOutcome::AskAgain) continue;
    if (!choose_order(ctx)) {
      ctx.slots.close_quietly(kTextFile);
      continue;
    }
    run_sort(ctx);
    return;
  }
}

}  // namespace qs::listops

#include "listops/printing.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "cardstore/dates.h"
#include "selection/card_counter.h"
#include "ui/choice_menu.h"
#include "selection/file_name_prompt.h"
#include "listops/list_help.h"

namespace qs::listops {
namespace {

using cardstore::slot::kTextFile;

constexpr std::uint8_t kNormal = ui::attr::kNormal;
constexpr std::uint8_t kDoubleLine = 0xCD;

constexpr ui::ChoiceItem kPrintItems[] = {{"LABELS"}, {"FORM LETTER"}, {"LISTS"}, {"ZIP REPORT"}};
constexpr ui::ChoiceItem kFormatItems[] = {{"DIRECTORY"}, {"TELEPHONE LIST"}, {"3 X 5 CARD"}, {"ROTARY CARDS"}};
constexpr int kHelpFormats = 0xE5;

// A form letter prints once for every card, one letter right after the other: without a page
// mark (the typewriter's F7, a [FF] code) or a form feed, the letters run together on the
// pages. The user is told so before the cards are chosen; a key ends the notice and counts.
void tell_if_no_page_mark(ui::Dialogue& d, std::span<const std::uint8_t> text, const MergeTable& table) {
  if (table.has_page_break) return;
  const auto end = std::find(text.begin(), text.end(), std::uint8_t{0x1A});
  if (std::find(text.begin(), end, std::uint8_t{0x0C}) != end) return;
  ui::ScreenUnit& s = d.screen();
  d.clear_help_lines();
  s.write_at(1, 12, "NO PAGE MARK AT THE LETTER'S END-THE LETTERS RUN TOGETHER", ui::attr::kHighlight);
  s.write_at(2, 12, "A page mark (F7 in the word processor) starts each on a page.", ui::attr::kNormal);
  s.notice_wait(10);
  d.clear_help_lines();
}

// The values are the menu's choice numbers and also index kHeadings, so kPrintItems, kHeadings and
// this enum must keep the same order.
enum Service { kLabelsItem = 0, kFormLetterItem = 1, kListsItem = 2, kZipReportItem = 3 };

struct Heading {
  std::string_view text;
  int col;
};
constexpr Heading kHeadings[] = {
    {"PRINT LABELS", 37}, {"PRINT FORM LETTER", 31}, {"PRINT LISTS", 37}, {"ZIP REPORT", 38}};

// Shows one help message for all items of the print menu.
class MenuHelp {
 public:
  // The wrapper keeps its own copy of the earlier table and sends the three numbers after
  // kPrintService to kPrintService itself; other numbers pass unchanged. The destructor puts the
  // earlier table back, so the object must live only as long as the menu it serves.
  explicit MenuHelp(ui::Dialogue& d) : d_(d), saved_(d.help_table()) {
    ui::HelpTable inner = saved_;
    d_.set_help_table([inner](ui::Dialogue& dd, int n) {
      if (inner) inner(dd, (n > help::kPrintService && n < help::kPrintService + 4) ? help::kPrintService : n);
    });
  }
  ~MenuHelp() { d_.set_help_table(saved_); }
  MenuHelp(const MenuHelp&) = delete;
  MenuHelp& operator=(const MenuHelp&) = delete;

 private:
  ui::Dialogue& d_;
  ui::HelpTable saved_;
};

// Redrawing the rule from column 12 to 74 also wipes the heading that an escaped run left on row
// 3.
void draw_menu_area(ui::Dialogue& d) {
  ui::ScreenUnit& s = d.screen();
  s.clear_window(4, 12, 22, 74);
  s.set_cursor(3, 12);
  s.write_repeated(kDoubleLine, 63, kNormal);
}

// Runs the selection and hands its segments to the run; the run's end follows.
// True when the selection dialogue or the run was left with ESC: the print menu comes back.
bool select_and_print(PrintingContext& pc, int kind, PrintRun& run) {
  const bool dialogue_escaped = !pc.define_and_select(kind, run);
  // The run is finished even after an escape, and is told of it. Its state is read again
  // afterwards, so an escape recorded while finishing counts too.
  run.finish(dialogue_escaped || run.escaped());
  return dialogue_escaped || run.escaped();
}

}  // namespace

bool print_zip_report(PrintingContext& pc) {
  std::vector<std::uint8_t> buf(2 + kZipFileCapacity);
  std::size_t got = 0;
  bool present = false;
  {
    cardstore::BorrowedSlot text_file(pc.slots, kTextFile);
    text_file.set_name(kZipCountFile);
    text_file.set_buffer(buf, static_cast<std::uint32_t>(kZipFileCapacity));
    if (pc.slots.open(kTextFile)) {
      present = static_cast<bool>(pc.slots.read_text(kTextFile));
      got = present ? pc.slots.at(kTextFile).byte_count() : 0;
      pc.slots.close_quietly(kTextFile);  // only read
    }
  }
  if (!present) return true;
  const std::span<const std::uint8_t> file(buf.data() + 2, got);
  const std::vector<std::uint8_t> report = zip_report(file);
  PrinterChannel channel(pc.d.screen(), pc.params.auto_line_feed());
  const bool printed = channel.send(report) && channel.flush();
  if (printed) {
    if (const std::uint64_t beyond = zip_pieces_beyond_table(file); beyond > 0)
      zip_table_full_message(pc.d.screen(), beyond);
  }
  return printed;
}

void print_menu(PrintingContext& pc, bool other_files) {
  ui::Dialogue& d = pc.d;
  ui::ScreenUnit& s = d.screen();
  auto doc = std::make_unique<DocumentBuffer>();
  auto table = std::make_unique<MergeTable>();
  int service = 0;
  for (;;) {
    // 1. The print menu.
    draw_menu_area(d);
    s.write_at(4, 12, "PRINT ", kNormal);
    {
      MenuHelp one(d);
      const std::optional<int> chosen = single_choice(d, ui::ChoiceMenu{4, 18, kPrintItems, help::kPrintService}, service);
      if (!chosen) {
        d.clear_help_lines();
        return;
      }
      service = *chosen;
    }
    // 2-4. The format or the document, read and scanned.
    if (service == kListsItem || service == kFormLetterItem) {
      bool back = false;
      for (;;) {
        if (service == kListsItem) {
          s.write_at(4, 42, "FORMAT: ", kNormal);
          const std::optional<int> format = single_choice(d, ui::ChoiceMenu{4, 50, kFormatItems, kHelpFormats}, 0);
          if (!format) {
            back = true;
            break;
          }
          pc.slots.set_name(kTextFile, kListFormatFiles[*format]);
        } else {
          s.write_at(4, 42, "TEXT FILE: ", kNormal);
          if (!file_name_prompt(d, pc.slots, pc.other_file_name, prompt_mode::kTextFileSlot)) {
            back = true;
            break;
          }
        }
        const OpenResult r = open_document(
            d, pc.slots, service == kListsItem ? DocumentSource::ListFormat : DocumentSource::FormLetter, *doc);
        if (r == OpenResult::Loaded) break;
        if (r == OpenResult::Abort || service == kListsItem) {
          back = true;
          break;
        }
      }
      d.clear_help_lines();
      if (back) continue;
      prepare_document(*doc, pc.params, *table);
      if (service == kFormLetterItem) tell_if_no_page_mark(d, doc->text(), *table);
    }
    // 5. The heading; the menus give way to the selection dialogue.
    s.clear_window(4, 12, 22, 74);
    s.write_at(3, kHeadings[service].col, kHeadings[service].text, kNormal);
    // 6. The ZIP REPORT at once.
    if (service == kZipReportItem) {
      if (print_zip_report(pc)) return;
      continue;
    }
    // 7. The selection and the run.
    PrintEnvironment env{d, pc.slots, pc.params, pc.sample_n, cardstore::today(d.machine())};
    bool escaped = false;
    if (service == kLabelsItem) {
      LabelRun run(env);
      escaped = select_and_print(pc, print_kind::kLabels + (other_files ? print_kind::kOtherFile : 0), run);
    } else {
      const bool list = service == kListsItem;
      DocumentRun run(env, *doc, *table, list);
      const int kind = list ? print_kind::kList : print_kind::kFormLetter;
      escaped = select_and_print(pc, kind + (other_files ? print_kind::kOtherFile : 0), run);
    }
    if (!escaped) return;
  }
}

void printing(ListContext& ctx, bool other_files) {
  // The interval of SAMPLE N and REPEAT N is asked for in each run.
  std::uint8_t interval = 1;
  PrintingContext pc{ctx.d, ctx.slots, ctx.printer_parameters, ctx.other_file_name, interval, {}};
  pc.define_and_select = [&ctx](int kind, PrintRun& run) {
    // The run sends the closing form feed of a form letter itself.
    SelectionSetup setup = ctx.selection_setup();
    ui::Dialogue& d = ctx.d;
    const SelectionEnd end = define_and_select(setup, static_cast<std::uint8_t>(kind), [&](const Segment& seg) {
      if (seg.count > 0) show_card_counter(d.screen(), 1, seg.count, seg.more, seg.size, seg.offset);
      const auto cards = std::span<const cardstore::CardRecord>(
          seg.count > 0 ? &seg.cards.card(0) : nullptr, static_cast<std::size_t>(seg.count));
      // A run that takes no more stops the selection.
      if (!run.take(cards, seg.first)) seg.stop();
    });
    return end != SelectionEnd::Escaped;
  };
  print_menu(pc, other_files);
}

}  // namespace qs::listops

#include "printing/print_settings.h"

#include <algorithm>
#include <array>
#include <string>

#include "ui/store_messages.h"
#include "ui/choice_menu.h"
#include "printing/option_commands.h"
#include "ui/field_editor.h"

namespace qs::listops {
namespace {

using cardstore::PrinterEntry;
using cardstore::PrinterParameters;
using cardstore::PrintControl;
using cardstore::slot::kPrinterParameters;

constexpr int kLabelCol = 12;
constexpr int kAnswerCol = 40;
constexpr int kNumberCol = 47;
constexpr int kLastRow = 22;
// The tallest dialogue (documents with option commands) ends ten rows below its first row.
constexpr int kDialogueRows = 10;
constexpr std::uint8_t kNormal = ui::attr::kNormal;
constexpr std::uint8_t kEdit = ui::attr::kHighlight;

constexpr int kHelpWidth = 0x62;
constexpr int kHelpOptionsQuestion = 0x64;
constexpr int kHelpOptionsText = 0x65;
constexpr int kHelpLeftMargin = 0x67;
constexpr int kHelpPageLength = 0x68;
constexpr int kHelpPrintControl = 0x96;
constexpr int kHelpSampleN = 0x9A;
constexpr int kHelpRepeatN = 0x9B;

constexpr ui::ChoiceItem kWidthItems[] = {{"1-ACROSS"}, {"2-ACROSS"}, {"3-ACROSS"}, {"4-ACROSS"}};
constexpr ui::ChoiceItem kControlItems[] = {{"PROOF"}, {"ALL SELECTED"}, {"SAMPLE N"}, {"REPEAT N"}};

constexpr std::string_view kAbortHint = "To abort: Printer Off Line, then ESC";

}  // namespace

// Shows one help message for every item of a menu whose items have no messages of their own.
class OneHelpForMenu {
 public:
  OneHelpForMenu(ui::Dialogue& d, int base, int count) : d_(d), saved_(d.help_table()) {
    ui::HelpTable inner = saved_;
    d_.set_help_table([inner, base, count](ui::Dialogue& dd, int n) {
      if (inner) inner(dd, (n >= base && n < base + count) ? base : n);
    });
  }
  ~OneHelpForMenu() { d_.set_help_table(saved_); }
  OneHelpForMenu(const OneHelpForMenu&) = delete;
  OneHelpForMenu& operator=(const OneHelpForMenu&) = delete;

 private:
  ui::Dialogue& d_;
  ui::HelpTable saved_;
};

// A single choice whose menu gives way to the chosen item, shown as the answer on the menu's row.
std::optional<int> choose_in_place(ui::Dialogue& d, const ui::ChoiceMenu& menu, int start) {
  const std::optional<int> chosen = single_choice(d, menu, start);
  ui::ScreenUnit& s = d.screen();
  s.clear_window(menu.row, menu.col, menu.row + static_cast<int>(menu.items.size()) - 1, 74);
  if (chosen) s.write_at(menu.row, menu.col, menu.items[static_cast<std::size_t>(*chosen)].label, kNormal);
  return chosen;
}

PrinterParameters load_printer_parameters(cardstore::FileSlotTable& slots) {
  std::array<std::uint8_t, 2 + cardstore::kPrinterParametersSize> buf{};
  cardstore::BorrowedSlot parameters(slots, kPrinterParameters);
  parameters.set_name(kPrinterParameterFile);
  parameters.set_buffer(buf, static_cast<std::uint32_t>(cardstore::kPrinterParametersSize));
  PrinterParameters p = PrinterParameters::defaults();
  if (slots.open(kPrinterParameters)) {
    const bool read = static_cast<bool>(slots.read_text(kPrinterParameters));
    const std::size_t got = read ? slots.at(kPrinterParameters).byte_count() : 0;
    slots.close_quietly(kPrinterParameters);  // only read
    if (got > 0) p = PrinterParameters::from_file(std::span<const std::uint8_t>(buf.data() + 2, got));
  }
  return p;
}

bool save_printer_parameters(cardstore::FileSlotTable& slots, const PrinterParameters& params) {
  std::array<std::uint8_t, 2 + cardstore::kPrinterParametersSize> buf{};
  std::copy(params.bytes().begin(), params.bytes().end(), buf.begin() + 2);
  // The block is written under a scratch name and takes PRNPARAM.CFS's place in one step once it
  // is whole, so a crash or a full disk never costs the settings already on file; a PRNPARAM.CFS
  // this user may not write is left as it is, and said so.
  Disk& disk = slots.machine().disk();
  cardstore::NewVersion v;
  DosStatus st = cardstore::begin_new_version(disk, kPrinterParameterFile, "PRNPARAM.$$$", v);
  if (!st) {
    slots.notices().not_written(kPrinterParameterFile, st.code);
    return false;
  }
  cardstore::BorrowedSlot parameters(slots, kPrinterParameters);
  slots.at(kPrinterParameters).name = v.scratch;  // a whole path: not cut to a slot name's length
  parameters.set_buffer(buf, static_cast<std::uint32_t>(cardstore::kPrinterParametersSize));
  slots.at(kPrinterParameters).set_byte_count(static_cast<std::uint16_t>(cardstore::kPrinterParametersSize));
  st = slots.create(kPrinterParameters);
  if (st) st = slots.append_block(kPrinterParameters);
  if (st) st = slots.put_new_version_in_place(kPrinterParameters, v);
  const bool ok = static_cast<bool>(st);
  if (!ok) {
    slots.close_quietly(kPrinterParameters);  // the new version goes; the failure is said below
    cardstore::drop_new_version(disk, v);
    // A block that did not fit has said so already; anything else is said here.
    if (st.code != doserr::kShortWrite) slots.notices().not_written(kPrinterParameterFile, st.code);
  }
  return ok;
}

bool send_option_commands(PrinterChannel& channel, const PrinterEntry& entry) {
  if (entry.option_commands_flag != 1) return true;
  if (!channel.send_byte(27) || !channel.send_byte('@')) return false;
  const std::vector<std::uint8_t> bytes = translate_option_commands(entry.option_commands);
  return channel.send(bytes);
}

PrintSettingsDialogue::PrintSettingsDialogue(ui::Dialogue& d, cardstore::FileSlotTable& slots,
                                             PrinterParameters& params, SettingsKind kind, std::uint8_t& sample_n)
    : d_(d), slots_(slots), params_(params), kind_(kind), sample_n_(sample_n) {
  if (sample_n_ < 1 || sample_n_ > 99) sample_n_ = 1;
}

PrintControl PrintSettingsDialogue::control() const {
  return static_cast<PrintControl>(params_.entry(static_cast<std::size_t>(entry_index())).print_control & 3);
}

// The dialogue starts two rows below the last line the selection dialogue left in the work area;
// the work area scrolls up when it would not fit.
void PrintSettingsDialogue::layout() {
  ui::ScreenUnit& s = d_.screen();
  const TextScreen& t = s.machine().screen();
  int last = 2;
  for (int r = kLastRow; r >= 4 && last == 2; --r) {
    for (int c = kLabelCol; c <= 74; ++c) {
      if (t.at(r, c).ch != ' ' && t.at(r, c).ch != 0) {
        last = r;
        break;
      }
    }
  }
  int row = last + 2;
  while (row + kDialogueRows > kLastRow) {
    s.scroll_up(4, kLabelCol, kLastRow, 74);
    --row;
  }
  first_row_ = row;
}

bool PrintSettingsDialogue::step_width(int row) {
  d_.screen().write_at(row, kLabelCol, "WIDTH", kNormal);
  PrinterEntry e = params_.entry(0);
  OneHelpForMenu one(d_, kHelpWidth, 4);
  const std::optional<int> chosen =
      choose_in_place(d_, ui::ChoiceMenu{row, kAnswerCol, kWidthItems, kHelpWidth}, e.labels_across & 3);
  if (!chosen) return false;
  e.labels_across = static_cast<std::uint8_t>(*chosen);
  params_.set_entry(0, e);
  return true;
}

bool PrintSettingsDialogue::step_number(int row, std::string_view label, int help, int min, int max, bool margin) {
  d_.screen().write_at(row, kLabelCol, label, kNormal);
  PrinterEntry e = params_.entry(1);
  std::int16_t v = margin ? e.left_margin : e.lines_per_page;
  v = static_cast<std::int16_t>(std::clamp<int>(v, min, max));
  d_.show_help(help);
  d_.number_field_at(v, 2, row, kAnswerCol, kEdit);
  d_.screen().set_cursor(row, kAnswerCol);
  const bool ok =
      ui::edit_number(d_, min, max, 2, row, kAnswerCol, kEdit, ui::field::kNoEndKeys, v) != ui::InputEnd::Escaped;
  if (ok) {
    if (margin) e.left_margin = static_cast<std::uint8_t>(v);
    else e.lines_per_page = static_cast<std::uint8_t>(v);
    params_.set_entry(1, e);
  }
  d_.number_field_at(margin ? e.left_margin : e.lines_per_page, 2, row, kAnswerCol, kNormal);
  return ok;
}

// The option commands: YES/NO, and for YES the text on the row two below.
bool PrintSettingsDialogue::step_options(int row, int& used_rows) {
  ui::ScreenUnit& s = d_.screen();
  const std::size_t idx = static_cast<std::size_t>(entry_index());
  for (;;) {
    PrinterEntry e = params_.entry(idx);
    s.clear_window(row, kLabelCol, row + 2, 74);
    s.write_at(row, kLabelCol, "PRINTER OPTION COMMANDS?", kNormal);
    if (e.option_commands_flag == 1) s.write_at(row, kAnswerCol + 4, e.option_commands, kNormal);
    d_.show_help(kHelpOptionsQuestion);
    bool yes = e.option_commands_flag == 1;
    s.set_cursor(row, kAnswerCol);
    if (d_.answer(true, yes) == ui::InputEnd::Escaped) return false;
    e.option_commands_flag = yes ? 1 : 0;
    params_.set_entry(idx, e);
    if (!yes) {
      used_rows = 1;
      return true;
    }
    s.write_at(row + 2, kLabelCol, "ENTER OPTION COMMANDS", kNormal);
    std::string text = e.option_commands;
    d_.show_help(kHelpOptionsText);
    s.write_at(row + 2, kAnswerCol, text, kEdit);
    int r = row + 2, c = kAnswerCol;
    s.set_cursor(r, c);
    if (ui::edit_field(d_, text, r, c, static_cast<int>(cardstore::prnparam::kOptionCommandsMax), kEdit,
                       ui::field::kAnyText | ui::field::kNoEndKeys) == ui::InputEnd::Escaped) {
      continue;  // back to the question
    }
    e.option_commands = text;
    params_.set_entry(idx, e);
    s.clear_window(row + 2, kAnswerCol, row + 2, 74);
    s.write_at(row + 2, kAnswerCol, text, kNormal);
    used_rows = 3;
    return true;
  }
}

bool PrintSettingsDialogue::step_print_control(int row) {
  ui::ScreenUnit& s = d_.screen();
  const std::size_t idx = static_cast<std::size_t>(entry_index());
  const bool labels = kind_ == SettingsKind::Labels;
  const std::span<const ui::ChoiceItem> items(kControlItems, labels ? 4 : 3);
  for (;;) {
    s.clear_window(row, kLabelCol, std::min(row + 3, kLastRow), 74);
    s.write_at(row, kLabelCol, "PRINT CONTROL", kNormal);
    PrinterEntry e = params_.entry(idx);
    const int start = std::min<int>(e.print_control & 3, static_cast<int>(items.size()) - 1);
    const std::optional<int> chosen = choose_in_place(d_, ui::ChoiceMenu{row, kAnswerCol, items, kHelpPrintControl}, start);
    if (!chosen) return false;
    e.print_control = static_cast<std::uint8_t>(*chosen);
    params_.set_entry(idx, e);
    const auto pc = static_cast<PrintControl>(*chosen);
    if (pc == PrintControl::SampleN || pc == PrintControl::RepeatN) {
      d_.show_help(pc == PrintControl::SampleN ? kHelpSampleN : kHelpRepeatN);
      std::int16_t v = sample_n_;
      d_.number_field_at(v, 2, row, kNumberCol, kEdit);
      s.set_cursor(row, kNumberCol);
      if (ui::edit_number(d_, 1, 99, 2, row, kNumberCol, kEdit, ui::field::kNoEndKeys, v) == ui::InputEnd::Escaped) {
        continue;  // back to the menu
      }
      sample_n_ = static_cast<std::uint8_t>(v);
      d_.number_field_at(v, 2, row, kNumberCol, kNormal);
    }
    proof_ = pc == PrintControl::Proof;
    return true;
  }
}

bool PrintSettingsDialogue::run() {
  const std::size_t idx = static_cast<std::size_t>(entry_index());
  const bool labels = kind_ == SettingsKind::Labels;
  int step = 0;
  if (shown_) {
    // Shown again after a proof: only the print control is asked.
    if (!step_print_control(control_row_)) {
      d_.clear_help_lines();
      return false;
    }
  } else {
    before_ = params_.bytes();
    layout();
    const int option_step = labels ? 1 : 2;
    int options_rows = 1;
    for (;;) {
      if (step < 0) {
        d_.clear_help_lines();
        return false;
      }
      bool ok = true;
      if (labels && step == 0) ok = step_width(first_row_);
      else if (!labels && step == 0) ok = step_number(first_row_, "LEFT MARGIN", kHelpLeftMargin, 0, 99, true);
      else if (!labels && step == 1)
        ok = step_number(first_row_ + 2, "NR LINES PER PAGE", kHelpPageLength, 1, 99, false);
      else if (step == option_step) ok = step_options(first_row_ + 2 * option_step, options_rows);
      else {
        control_row_ = first_row_ + 2 * option_step + options_rows + 1;
        ok = step_print_control(control_row_);
        if (ok) break;
      }
      step += ok ? 1 : -1;
    }
    shown_ = true;
  }
  d_.clear_help_lines();
  // Only the entry just edited is compared: the document's own settings (merge codes, trailer)
  // are already in the block when the dialogue starts.
  const std::size_t at = cardstore::prnparam::kFirstEntry + idx * cardstore::kPrinterEntrySize;
  const bool changed = !std::equal(before_.begin() + static_cast<std::ptrdiff_t>(at),
                                   before_.begin() + static_cast<std::ptrdiff_t>(at + cardstore::kPrinterEntrySize),
                                   params_.bytes().begin() + static_cast<std::ptrdiff_t>(at));
  if (!proof_ && changed) {
    (void)save_printer_parameters(slots_, params_);  // a failure shows its own message
    before_ = params_.bytes();
  }
  d_.screen().clear_window(24, kLabelCol, 24, 74);
  d_.screen().write_at(24, kLabelCol, kAbortHint, kNormal);
  return true;
}

}  // namespace qs::listops

#include "lfswitch/line_feed_switch.h"

#include <string>
#include <vector>

#include "cardstore/printer_parameters.h"
#include "ui/store_messages.h"
#include "lfswitch/parameter_slot.h"
#include "ui/dialogue.h"
#include "ui/disk_error_handler.h"
#include "ui/screen_unit.h"

namespace qs::lfswitch {

using cardstore::kPrinterParametersSize;
using cardstore::PrinterParameters;

namespace {

// The steps of the switch on a screen unit whose disk-error handler is in place; false when the
// new file did not reach the disk (the reason is on the help lines).
bool switch_line_feed(ui::ScreenUnit& s) {
  s.cursor_shape(false);
  ParameterSlot slot(s, kPrinterParametersSize);
  // A file that is missing, empty or cannot be read gives the default settings; a short one
  // keeps its own bytes and takes the rest from the defaults, so that the setting reaches it.
  PrinterParameters block = PrinterParameters::defaults();
  if (slot.open()) {
    std::vector<std::uint8_t> bytes;
    if (slot.read_block(bytes) && !bytes.empty()) block = PrinterParameters::from_file(bytes);
    (void)slot.close();  // only read
  }
  block.set_auto_line_feed(true);

  // A full disk and a file that may not be written are shown on the way; the old file stays.
  DosStatus st = slot.create();
  if (st) st = slot.append_block(block.bytes());
  if (st) st = slot.commit();
  (void)slot.close();  // commit closed it; after a failure the old file stays and `st` tells why
  return static_cast<bool>(st);
}

std::string trimmed_row(const TextScreen& t, int row) {
  std::string text;
  for (int c = 0; c < t.cols(); ++c) text += static_cast<char>(t.at(row, c).ch);
  const std::size_t first = text.find_first_not_of(" \0", 0, 2);
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(" \0", std::string::npos, 2);
  return text.substr(first, last - first + 1);
}

// What the help lines say at the end, each line after the program's name.
std::vector<std::string> help_line_messages(const TextScreen& t) {
  std::vector<std::string> lines;
  for (int row = 1; row <= 2; ++row) {
    std::string line = trimmed_row(t, row);
    if (!line.empty()) lines.push_back("qsetnolf: " + line);
  }
  return lines;
}

}  // namespace

int run_qsetnolf(Machine& m, std::uint8_t /*chain_code*/) {
  ui::ScreenUnit s(m, ui::ScreenUnit::Mapping::NoForegroundMask);
  ui::Dialogue d(s);
  install_disk_error_handler(d);
  if (switch_line_feed(s)) return 0;
  // The screen goes when the program ends: why it failed stays on the terminal below it.
  std::string parting;
  for (const auto& line : help_line_messages(m.screen())) parting += (parting.empty() ? "" : "\n") + line;
  m.set_parting_message(parting);
  return 1;
}

int run_qsetnolf_without_terminal(Machine& m, std::FILE* messages) {
  ui::ScreenUnit s(m, ui::ScreenUnit::Mapping::NoForegroundMask);
  ui::Dialogue d(s);
  // Nobody is there to take away a write protection: the first device error is the last.
  std::vector<std::string> said;
  m.disk().set_critical_error_handler([&](std::uint8_t code) {
    std::string_view text = ui::critical_error_message(code);
    said.emplace_back(text.empty() ? "DISK ERROR " + std::to_string(code) : std::string(text));
    return CriticalAnswer::Fail;
  });
  const bool ok = switch_line_feed(s);
  m.disk().set_critical_error_handler(nullptr);
  for (auto& line : said) line = "qsetnolf: " + line;
  for (auto& line : help_line_messages(m.screen())) said.push_back(line);
  for (const auto& line : said) std::fprintf(messages, "%s\n", line.c_str());
  return ok ? 0 : 1;
}

}  // namespace qs::lfswitch

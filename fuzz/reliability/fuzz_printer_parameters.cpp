// Fuzzes the reading of PRNPARAM.CFS: any bytes as the file, the block taken from them, each
// entry decoded, written back and decoded again (the same entry), and its option commands
// translated into printer bytes. Nothing may be read past the block, whatever the length byte
// of the option commands says.
#include <cstdint>
#include <cstdlib>

#include "cardstore/printer_parameters.h"
#include "printing/option_commands.h"

using namespace qs::cardstore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PrinterParameters p = PrinterParameters::from_file(std::span<const std::uint8_t>(data, size));
  volatile bool lf = p.auto_line_feed();
  (void)lf;
  for (std::size_t i = 0; i < kPrinterEntryCount; ++i) {
    PrinterEntry e = p.entry(i);
    if (e.option_commands.size() > prnparam::kOptionCommandsMax) std::abort();
    PrinterParameters again = p;
    again.set_entry(i, e);
    PrinterEntry back = again.entry(i);
    if (back.option_commands != e.option_commands || back.left_margin != e.left_margin ||
        back.lines_per_page != e.lines_per_page || back.labels_across != e.labels_across)
      std::abort();
    std::vector<std::uint8_t> bytes = qs::listops::translate_option_commands(e.option_commands);
    if (bytes.size() > 4 * prnparam::kOptionCommandsMax) std::abort();
  }
  return 0;
}

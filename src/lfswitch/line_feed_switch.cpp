#include "lfswitch/line_feed_switch.h"

#include <vector>

#include "cardstore/printer_parameters.h"
#include "lfswitch/parameter_slot.h"
#include "ui/dialogue.h"
#include "ui/disk_error_handler.h"
#include "ui/screen_unit.h"

namespace qs::lfswitch {

using cardstore::kPrinterParametersSize;
using cardstore::PrinterParameters;

int run_qsetnolf(Machine& m, std::uint8_t /*chain_code*/) {
  ui::ScreenUnit s(m, ui::ScreenUnit::Mapping::NoForegroundMask);
  ui::Dialogue d(s);
  install_disk_error_handler(d);
  s.cursor_shape(false);

  ParameterSlot slot(s, kPrinterParametersSize);
  // A file that is missing, empty or cannot be read gives the default settings; a short one
  // keeps its own bytes and takes the rest from the defaults, so that the setting reaches it.
  PrinterParameters block = PrinterParameters::defaults();
  if (slot.open()) {
    std::vector<std::uint8_t> bytes;
    if (slot.read_block(bytes) && !bytes.empty()) block = PrinterParameters::from_file(bytes);
    slot.close();
  }
  block.set_auto_line_feed(true);

  // The results are not examined: a full disk and other errors have been shown on the way.
  if (slot.create() && slot.append_block(block.bytes())) (void)slot.commit();
  return 0;
}

}  // namespace qs::lfswitch

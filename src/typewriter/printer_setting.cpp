/*
 * Reads the printer parameter file into a buffer of its fixed size and takes one setting from it.
 */
#include "typewriter/printer_setting.h"

#include <vector>

#include "cardstore/printer_parameters.h"

namespace qs::typewriter {
namespace {

constexpr std::string_view kPrinterParameters = "PRNPARAM.CFS";

}  // namespace

bool read_auto_line_feed(Disk& disk) {
  FileHandle h;
  if (!disk.open(kPrinterParameters, OpenMode::Read, h)) return false;
  std::vector<std::uint8_t> bytes(cardstore::kPrinterParametersSize);
  std::size_t total = 0;
  while (total < bytes.size()) {
    std::size_t got = 0;
    if (!disk.read(h, bytes.data() + total, bytes.size() - total, got) || got == 0) break;
    total += got;
  }
  (void)disk.close(h);  // only read
  // After a short file or a failed read the buffer is cut to the bytes that arrived, so its zero
  // filling is not passed on as file contents.
  bytes.resize(total);
  return cardstore::PrinterParameters::from_file(bytes).auto_line_feed();
}

}  // namespace qs::typewriter

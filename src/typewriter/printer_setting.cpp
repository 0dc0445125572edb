#include "typewriter/printer_setting.h"

namespace qs::typewriter {
namespace {

constexpr std::string_view kPrinterParameters = "PRNPARAM.CFS";
constexpr std::uint64_t kAutoLineFeedOffset = 193;

}  // namespace

bool read_auto_line_feed(Disk& disk) {
  FileHandle h;
  if (!disk.open(kPrinterParameters, OpenMode::Read, h)) return false;
  std::uint64_t pos = 0;
  std::uint8_t byte = 0;
  std::size_t got = 0;
  bool ok = disk.seek(h, static_cast<std::int64_t>(kAutoLineFeedOffset), SeekFrom::Start, pos) &&
            disk.read(h, &byte, 1, got) && got == 1;
  disk.close(h);
  return ok && byte == 1;
}

}  // namespace qs::typewriter

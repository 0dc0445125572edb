#include "tourny/output_channels.h"

#include <span>

#include "cardstore/new_version.h"
#include "platform/terminal_printer_port.h"
#include "vocabulary/printer.h"

namespace qs::tourny {
namespace {

constexpr std::string_view kHitAnyKey = "HIT ANY KEY TO CONTINUE";
constexpr std::uint8_t kPrinterTrouble = prnstatus::kIoError | prnstatus::kOutOfPaper | prnstatus::kTimeout;

}  // namespace

void ScreenChannel::pause() {
  con_.locate(25, 27);
  con_.print(kHitAnyKey);
  con_.wait_any_key();
  con_.cls();
}

PrinterChannel::PrinterChannel(Machine& m) : m_(m) {
  use_pdf_printer();  // QUILLSET_PRINTER=pdf:... prints through the PDF printer
}

void PrinterChannel::write(std::string_view text) {
  // A printer that has failed once gets nothing more: the rest would be lost or garbled anyway.
  for (char c : text) {
    if (failed_) return;
    if (m_.printer().send(static_cast<std::uint8_t>(c)) & kPrinterTrouble) failed_ = true;
  }
}

void PrinterChannel::close() {
  // The last bytes reach the device here: a write that fails now is a failure of the schedule.
  if (qs::failed(m_.printer().flush())) failed_ = true;
  // A schedule that failed is given up: what the printer has not printed goes with it, so that
  // the next schedule finds the printer tried afresh.
  if (failed_) m_.printer().cancel();
}

void DiskChannel::close() {
  // Written beside the old schedule and put in its place whole; a tourny.sch this user may not
  // write stays as it was.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size());
  if (!cardstore::write_new_version(m_.disk(), kScheduleFileName, "tourny.$$$", bytes)) failed_ = true;
}

}  // namespace qs::tourny

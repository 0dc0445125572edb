#include "tourny/output_channels.h"

#include "platform/printer.h"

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
}

void DiskChannel::close() {
  Disk& disk = m_.disk();
  FileHandle h = 0;
  if (!disk.create(kScheduleFileName, h)) {
    failed_ = true;
    return;
  }
  std::size_t written = 0;
  if (!disk.write(h, bytes_.data(), bytes_.size(), written) || written != bytes_.size()) failed_ = true;
  if (!disk.close(h)) failed_ = true;
}

}  // namespace qs::tourny

#include "lfswitch/parameter_slot.h"

#include "ui/file_messages.h"
#include "ui/indicators.h"

namespace qs::lfswitch {
namespace {

constexpr unsigned kDiskFullWait = 16;

}  // namespace

DosStatus ParameterSlot::open() {
  DosStatus st = disk().open(kPrinterParameterFile, OpenMode::ReadWrite, handle_);
  open_ = static_cast<bool>(st);
  return st;
}

DosStatus ParameterSlot::create() {
  DosStatus st = disk().create(kPrinterParameterFile, handle_);
  open_ = static_cast<bool>(st);
  return st;
}

DosStatus ParameterSlot::read_block(std::vector<std::uint8_t>& block) {
  if (!open_) return DosStatus::error(doserr::kInvalidHandle);
  ui::IndicatorScope wait(s_, ui::Indicator::Wait);
  block.assign(capacity_, 0);
  std::size_t got = 0;
  DosStatus st = disk().read(handle_, block.data(), block.size(), got);
  block.resize(st ? got : 0);
  return st;
}

DosStatus ParameterSlot::append_block(std::span<const std::uint8_t> block) {
  if (!open_) return DosStatus::error(doserr::kInvalidHandle);
  std::uint64_t start = 0;
  std::size_t written = 0;
  {
    ui::IndicatorScope wait(s_, ui::Indicator::Wait);
    DosStatus st = disk().seek(handle_, 0, SeekFrom::End, start);
    if (!st) return st;
    st = disk().write(handle_, block.data(), block.size(), written);
    if (!st) return st;
  }
  if (written == block.size()) return DosStatus::ok();
  // A full disk: say so, and leave the file ending where the append began.
  ui::disk_full(s_);
  (void)disk().truncate(handle_, start);
  close();
  s_.timed_key_wait(kDiskFullWait);
  return DosStatus::error(doserr::kShortWrite);
}

DosStatus ParameterSlot::close() {
  if (!open_) return DosStatus::ok();
  open_ = false;
  return disk().close(handle_);
}

}  // namespace qs::lfswitch

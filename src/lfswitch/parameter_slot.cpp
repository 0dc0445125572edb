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
  DosStatus st = disk().create(kPrinterParameterNewFile, handle_);
  open_ = static_cast<bool>(st);
  creating_ = open_;
  return st;
}

DosStatus ParameterSlot::commit() {
  if (!open_ || !creating_) return DosStatus::error(doserr::kInvalidHandle);
  DosStatus st = disk().flush(handle_);
  DosStatus closed = close();
  if (st) st = closed;
  if (st) st = disk().replace(kPrinterParameterNewFile, kPrinterParameterFile);
  if (!st) (void)disk().remove(kPrinterParameterNewFile);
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
  // A full disk: say so, and leave the file ending where the append began; a new version that
  // did not fit is dropped, so the old file stays as it was.
  ui::disk_full(s_);
  (void)disk().truncate(handle_, start);
  const bool new_version = creating_;
  close();
  if (new_version) (void)disk().remove(kPrinterParameterNewFile);
  s_.timed_key_wait(kDiskFullWait);
  return DosStatus::error(doserr::kShortWrite);
}

DosStatus ParameterSlot::close() {
  if (!open_) return DosStatus::ok();
  open_ = false;
  creating_ = false;
  return disk().close(handle_);
}

}  // namespace qs::lfswitch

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
  created_ = false;
  return st;
}

DosStatus ParameterSlot::create() {
  // Refused when PRNPARAM.CFS cannot be written (a read-only file stays as it is).
  FileHandle probe;
  DosStatus st = disk().open(kPrinterParameterFile, OpenMode::Write, probe);
  if (st) {
    disk().close(probe);
  } else if (st.code != doserr::kFileNotFound) {
    return st;
  }
  st = disk().create(kPrinterParameterScratch, handle_);
  open_ = static_cast<bool>(st);
  created_ = open_;
  failed_ = false;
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
  failed_ = true;
  ui::disk_full(s_);
  (void)disk().truncate(handle_, start);
  close();
  s_.timed_key_wait(kDiskFullWait);
  return DosStatus::error(doserr::kShortWrite);
}

DosStatus ParameterSlot::close() {
  if (!open_) return DosStatus::ok();
  open_ = false;
  if (!created_) return disk().close(handle_);
  created_ = false;
  DosStatus st = failed_ ? DosStatus::error(doserr::kShortWrite) : disk().flush(handle_);
  DosStatus closed = disk().close(handle_);
  if (st && closed) st = disk().replace(kPrinterParameterScratch, kPrinterParameterFile);
  if (!st || !closed) {
    (void)disk().remove(kPrinterParameterScratch);
    return st ? closed : st;
  }
  return st;
}

}  // namespace qs::lfswitch

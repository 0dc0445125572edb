#include "lfswitch/parameter_slot.h"

#include "ui/store_messages.h"
#include "ui/file_messages.h"
#include "ui/indicators.h"

namespace qs::lfswitch {
namespace {

constexpr unsigned kDiskFullWait = 16;

}  // namespace

DosStatus ParameterSlot::open() {
  DosStatus st = disk().open(kPrinterParameterFile, OpenMode::Read, handle_);
  open_ = static_cast<bool>(st);
  return st;
}

DosStatus ParameterSlot::create() {
  DosStatus st = cardstore::begin_new_version(disk(), kPrinterParameterFile, kPrinterParameterNewFile, version_);
  if (!st) {
    ui::show_not_written(s_, kPrinterParameterFile, st.code);
    return st;
  }
  st = disk().create(version_.scratch, handle_);
  if (!st) ui::show_not_written(s_, kPrinterParameterFile, st.code);
  open_ = static_cast<bool>(st);
  creating_ = open_;
  return st;
}

DosStatus ParameterSlot::commit() {
  if (!open_ || !creating_) return DosStatus::error(doserr::kInvalidHandle);
  DosStatus st = close();
  if (st) st = cardstore::put_new_version_in_place(disk(), version_);
  else cardstore::drop_new_version(disk(), version_);
  if (!st) ui::show_not_written(s_, kPrinterParameterFile, st.code);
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
  const bool new_version = creating_;
  // A new version that did not fit goes whole, so its cut and close do not matter; the file
  // itself, appended to in place, must end where the append began.
  DosStatus rescue = disk().truncate(handle_, start);
  DosStatus closed = close();
  if (rescue) rescue = closed;
  if (new_version) cardstore::drop_new_version(disk(), version_);
  s_.timed_key_wait(kDiskFullWait);
  if (!new_version && !rescue) return rescue;
  return DosStatus::error(doserr::kShortWrite);
}

DosStatus ParameterSlot::close() {
  if (!open_) return DosStatus::ok();
  open_ = false;
  creating_ = false;
  return disk().close(handle_);
}

}  // namespace qs::lfswitch

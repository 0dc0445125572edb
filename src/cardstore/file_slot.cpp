#include "cardstore/file_slot.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "cardstore/card_block_codec.h"
#include "vocabulary/le_bytes.h"

namespace qs::cardstore {
namespace {

struct SlotDefault {
  std::uint8_t number;
  const char* name;
};

constexpr SlotDefault kDefaults[15] = {
    {1, "HOLDFORM.CFD"}, {2, "TEMPFILE.CFD"}, {3, "PRNPARAM.CFS"}, {4, "TEXTFILE"}, {5, "CARDFILE.CFD"},
    {16, "ZIP0000.CFD"}, {17, "ZIP1010.CFD"}, {18, "ZIP2020.CFD"}, {19, "ZIP3030.CFD"}, {20, "ZIP4040.CFD"},
    {21, "ZIP5050.CFD"}, {22, "ZIP6060.CFD"}, {23, "ZIP7070.CFD"}, {24, "ZIP8080.CFD"}, {25, "ZIP9090.CFD"}};

constexpr DosStatus kBadSlot = DosStatus::error(doserr::kInvalidFunction);

std::string without_drive(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') return std::string(name.substr(2));
  return std::string(name);
}

std::string drive_of(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') return std::string(name.substr(0, 2));
  return "";
}

}  // namespace

std::string master_file_name(int digit) {
  char d = static_cast<char>('0' + digit);
  return std::string("ZIP") + d + "0" + d + "0.CFD";
}

std::uint16_t FileSlot::byte_count() const {
  return buffer.size() < 2 ? 0 : get_u16(buffer, 0);
}

void FileSlot::set_byte_count(std::uint16_t b) {
  if (buffer.size() >= 2) put_u16(buffer, 0, b);
}

FileSlotTable::FileSlotTable(Machine& m, ui::StoreNotices& n) : m_(m), n_(n) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].number = kDefaults[i].number;
    slots_[i].name = kDefaults[i].name;
    slots_[i].default_name = kDefaults[i].name;
  }
}

FileSlotTable::~FileSlotTable() {
  for (auto& f : slots_) {
    // Every writer closes its file itself: what is still open here was only read or given up.
    if (f.state != SlotState::Closed) (void)m_.disk().close(f.handle);
  }
}

FileSlot* FileSlotTable::find(int number) {
  for (auto& f : slots_) {
    if (f.number == number) return &f;
  }
  return nullptr;
}

FileSlot& FileSlotTable::at(int number) {
  FileSlot* f = find(number);
  if (!f) throw std::out_of_range("no file slot " + std::to_string(number));
  return *f;
}

void FileSlotTable::set_name(int number, std::string_view name) {
  at(number).name = std::string(name.substr(0, kSlotNameMax));
}

void FileSlotTable::set_buffer(int number, std::span<std::uint8_t> buffer, std::uint32_t capacity) {
  FileSlot& f = at(number);
  f.buffer = buffer;
  std::size_t room = buffer.size() < 2 ? 0 : buffer.size() - 2;
  f.capacity = static_cast<std::uint32_t>(std::min<std::size_t>(capacity, room));
}

void FileSlotTable::restore_default_names() {
  for (int n : {slot::kTemp, slot::kTextFile, slot::kCardFile}) at(n).name = at(n).default_name;
}

DosStatus FileSlotTable::fail_and_close(FileSlot& f, DosStatus st) {
  if (f.state != SlotState::Closed) {
    (void)m_.disk().close(f.handle);  // `st` is the failure the caller reports
    f.state = SlotState::Closed;
  }
  return st;
}

DosStatus FileSlotTable::open(int number) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state != SlotState::Closed) close_quietly(number);
  f->last_close = DosStatus::ok();
  DosStatus st = m_.disk().open(f->name, OpenMode::ReadWrite, f->handle);
  // A file this user may only read is still read: every writer makes a new version through the
  // replace routine, which refuses such a file itself.
  if (st.code == doserr::kAccessDenied) st = m_.disk().open(f->name, OpenMode::Read, f->handle);
  f->at_end = false;
  if (st) f->state = SlotState::Opened;
  return st;
}

DosStatus FileSlotTable::create(int number) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state != SlotState::Closed) close_quietly(number);
  f->last_close = DosStatus::ok();
  DosStatus st = m_.disk().create(f->name, f->handle);
  if (st) {
    f->state = SlotState::Created;
    f->header_written = false;  // a new file: no header of this run yet
    f->length = 0;
    f->at_end = true;
  }
  return told_if_full(st);
}

DosStatus FileSlotTable::told_if_full(DosStatus st) {
  // No room for the file itself: the user is told as for a write that does not fit, and the
  // writer gives the file up as it does then.
  if (st.code == doserr::kDiskFull) {
    n_.disk_full();
    n_.disk_full_pause();
  }
  return st;
}

DosStatus FileSlotTable::close(int number) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::ok();
  f->state = SlotState::Closed;
  f->last_close = m_.disk().close(f->handle);
  return f->last_close;
}

DosStatus FileSlotTable::remove(int number) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  close_quietly(number);  // the file goes
  return m_.disk().remove(f->name);
}

DosStatus FileSlotTable::rename(int a, int b) {
  FileSlot* fa = find(a);
  FileSlot* fb = find(b);
  if (!fa || !fb) return kBadSlot;
  // The rename stays on one drive: the new name goes on the drive of the old one.
  return m_.disk().rename(fa->name, drive_of(fa->name) + without_drive(fb->name));
}

DosStatus FileSlotTable::begin_new_version(int scratch, int target, NewVersion& v) {
  FileSlot* fs = find(scratch);
  FileSlot* ft = find(target);
  if (!fs || !ft) return kBadSlot;
  std::string leaf = fs->name.substr(fs->name.find_last_of("/\\:") + 1);
  DosStatus st = cardstore::begin_new_version(m_.disk(), ft->name, leaf, v);
  if (!st) return st;
  // Set whole: with a directory in front the name may pass the slot's usual length.
  if (drive_of(fs->name).empty()) fs->name = v.scratch;
  else v.scratch = fs->name;
  return st;
}

DosStatus FileSlotTable::put_new_version_in_place(int scratch, const NewVersion& v) {
  // A close that fails may be where a network disk reports a write it lost: the new version is
  // then no whole file, and the old one stays. The writer may have closed the slot itself.
  FileSlot* f = find(scratch);
  if (!f) return kBadSlot;
  close_quietly(scratch);  // how it went is in last_close, whoever closed it
  if (const DosStatus closed = f->last_close; !closed) {
    drop_new_version(m_.disk(), v);
    return told_if_full(closed);
  }
  return told_if_full(cardstore::put_new_version_in_place(m_.disk(), v));
}

DosStatus FileSlotTable::flush(int number) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::error(doserr::kInvalidHandle);
  return told_if_full(m_.disk().flush(f->handle));
}

DosStatus FileSlotTable::read_header(int number) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::error(doserr::kInvalidHandle);
  std::array<std::uint8_t, kHoldingHeaderSize> bytes{};
  std::size_t want = number == slot::kHolding ? kHoldingHeaderSize : kHeaderSize;
  std::size_t got = 0;
  DosStatus st = m_.disk().read(f->handle, bytes.data(), want, got);
  if (!st) return fail_and_close(*f, st);
  if (got < want || bytes[0] != 'C' || bytes[1] != 'F' || bytes[2] != 'D') {
    return fail_and_close(*f, DosStatus::error(kNotCardFile));
  }
  std::copy_n(bytes.begin(), kHeaderSize, header.bytes.begin());
  if (number == slot::kHolding) std::copy_n(bytes.begin() + kHeaderSize, holding_name.bytes.size(), holding_name.bytes.begin());
  return DosStatus::ok();
}

DosStatus FileSlotTable::write_all(FileSlot& f, std::span<const std::uint8_t> bytes, std::size_t& written) {
  return m_.disk().write(f.handle, bytes.data(), bytes.size(), written);
}

DosStatus FileSlotTable::write_header(int number, int target) {
  FileSlot* f = find(number);
  FileSlot* t = find(target);
  if (!f || !t) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::error(doserr::kInvalidHandle);
  std::array<std::uint8_t, kHoldingHeaderSize> bytes{};
  std::copy(header.bytes.begin(), header.bytes.end(), bytes.begin());
  bytes[0] = 'C';
  bytes[1] = 'F';
  bytes[2] = 'D';
  bytes[3] = slot::is_master(target) ? kKindMaster : kKindOther;
  std::size_t size = kHeaderSize;
  if (number == slot::kHolding) {
    HoldingName n;
    n.set(t->name);
    std::copy(n.bytes.begin(), n.bytes.end(), bytes.begin() + kHeaderSize);
    size = kHoldingHeaderSize;
  }
  std::uint64_t pos = 0;
  DosStatus st = m_.disk().seek(f->handle, 0, SeekFrom::Start, pos);
  if (!st) return fail_and_close(*f, st);
  std::size_t written = 0;
  st = write_all(*f, std::span<const std::uint8_t>(bytes.data(), size), written);
  if (!st) return fail_and_close(*f, st);
  if (written < size) {
    n_.disk_full();
    return fail_and_close(*f, DosStatus::error(doserr::kShortWrite));
  }
  f->header_written = true;
  f->length = std::max<std::uint32_t>(f->length, static_cast<std::uint32_t>(size));
  f->at_end = f->state == SlotState::Created && f->length == size;
  return DosStatus::ok();
}

DosStatus FileSlotTable::read_block(int number) {
  // The same read as a text piece; then the bytes must hold whole cards of one block.
  DosStatus st = read_text(number);
  FileSlot* f = find(number);
  if (!st) {
    if (f) f->set_byte_count(0);
    return st;
  }
  std::size_t got = f->byte_count();
  if (got == 0) return DosStatus::ok();
  // The read asked for a whole block's room, so a block that did not come whole is cut short.
  BlockStep block = next_block(f->buffer.subspan(2, got), true);
  if (block.kind != BlockStep::Block) {
    f->set_byte_count(0);
    return DosStatus::error(kNotCardFile);
  }
  std::size_t need = block.size;
  if (need < got) {
    // A short block followed by more: the next read starts at the next block.
    std::uint64_t pos = 0;
    st = m_.disk().seek(f->handle, -static_cast<std::int64_t>(got - need), SeekFrom::Current, pos);
    if (!st) return st;
  }
  f->set_byte_count(static_cast<std::uint16_t>(need));
  return DosStatus::ok();
}

DosStatus FileSlotTable::read_text(int number) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::error(doserr::kInvalidHandle);
  ui::WorkScope wait(n_, ui::StoreNotices::Work::Wait);
  f->at_end = false;
  std::size_t got = 0;
  DosStatus st = m_.disk().read(f->handle, f->buffer.data() + 2, f->capacity, got);
  f->set_byte_count(static_cast<std::uint16_t>(got));
  return st;
}

DosStatus FileSlotTable::read_raw(int number, std::span<std::uint8_t> into, std::size_t& got) {
  got = 0;
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::error(doserr::kInvalidHandle);
  ui::WorkScope wait(n_, ui::StoreNotices::Work::Wait);
  f->at_end = false;
  return m_.disk().read(f->handle, into.data(), into.size(), got);
}

DosStatus FileSlotTable::append_block(int number) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::error(doserr::kInvalidHandle);
  std::size_t count = std::min<std::size_t>(f->byte_count(), f->buffer.size() - 2);
  DosStatus st = append_bytes(*f, f->buffer.subspan(2, count));
  if (st.code == doserr::kShortWrite && f->buffer.size() >= 4) {
    // The buffer now holds what the rescue wrote: its first cards, with their count.
    std::size_t cards = block_count_at(f->buffer, 2);
    f->set_byte_count(static_cast<std::uint16_t>(cards == 0 ? 0 : block_size(cards)));
  }
  return st;
}

DosStatus FileSlotTable::append_blocks(int number, std::span<std::uint8_t> blocks) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::error(doserr::kInvalidHandle);
  return append_bytes(*f, blocks);
}

DosStatus FileSlotTable::append_runs(int number, std::span<std::uint8_t> data, std::span<const std::size_t> ends,
                                     std::size_t& done) {
  done = 0;
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::error(doserr::kInvalidHandle);
  if (ends.empty()) return DosStatus::ok();
  Disk& disk = m_.disk();
  std::uint64_t start = 0;
  std::size_t written = 0;
  {
    ui::WorkScope wait(n_, ui::StoreNotices::Work::Wait);
    DosStatus st = seek_end(*f, start);
    if (!st) return st;
    const std::size_t total = ends.back();
    st = disk.write(f->handle, data.data(), total, written);
    if (st && written == total) {
      f->length = static_cast<std::uint32_t>(start + total);
      f->at_end = true;
      done = ends.size();
      return DosStatus::ok();
    }
    // Not whole: the appends that went whole stay; the file is cut back to the end of the last of
    // them, and the others are made one at a time below. After a failed write nothing of it is
    // taken as written.
    if (!st) written = 0;
    while (done < ends.size() && ends[done] <= written) ++done;
    const std::size_t keep = done == 0 ? 0 : ends[done - 1];
    f->at_end = false;
    st = disk.truncate(f->handle, start + keep);
    if (!st) return fail_and_close(*f, st);
    f->length = static_cast<std::uint32_t>(start + keep);
  }
  for (; done < ends.size(); ++done) {
    const std::size_t from = done == 0 ? 0 : ends[done - 1];
    DosStatus st = append_bytes(*f, data.subspan(from, ends[done] - from));
    if (!st) return st;
  }
  return DosStatus::ok();
}

DosStatus FileSlotTable::seek_end(FileSlot& f, std::uint64_t& start) {
  if (f.at_end) {
    start = f.length;
    return DosStatus::ok();
  }
  DosStatus st = m_.disk().seek(f.handle, 0, SeekFrom::End, start);
  return st ? st : fail_and_close(f, st);
}

DosStatus FileSlotTable::append_bytes(FileSlot& f, std::span<std::uint8_t> data) {
  if (data.empty()) return DosStatus::ok();
  Disk& disk = m_.disk();
  std::uint64_t start = 0;
  std::size_t written = 0;
  DosStatus rescue;
  {
    ui::WorkScope wait(n_, ui::StoreNotices::Work::Wait);
    DosStatus st = seek_end(f, start);
    if (!st) return st;
    st = disk.write(f.handle, data.data(), data.size(), written);
    if (!st) return fail_and_close(f, st);
    if (written == data.size()) {
      f.length = static_cast<std::uint32_t>(start + data.size());
      f.at_end = true;
      return DosStatus::ok();
    }
    f.at_end = false;
    // The disk is full. The file goes back to ending where this append began; when this program
    // wrote the header, the whole blocks that fitted stay, followed by the cards of the next
    // block that fitted, as a last block with its own count. A rescue that fails itself (the
    // cut, the rewrite or the flush) leaves a file that may end in part of a block: its error is
    // returned instead of the full disk, so that no caller takes the file for well formed.
    n_.disk_full();
    rescue = disk.truncate(f.handle, start);
    if (rescue && f.header_written) {
      std::size_t room = written, at = 0;
      for (;;) {
        BlockStep b = next_block(std::span<const std::uint8_t>(data).subspan(at), true);
        if (b.kind != BlockStep::Block || at + b.size > room) break;
        at += b.size;
      }
      std::size_t keep = at;
      if (data.size() - at >= 2 && room > at + 2) {
        std::size_t fit = (room - at - 2) / kCardSize;
        if (fit > 0 && fit < block_count_at(data, at)) {
          put_block_count(data, at, fit);
          keep = at + block_size(fit);
        }
      }
      std::uint64_t pos = 0;
      std::size_t again = 0;
      if (keep > 0 && disk.seek(f.handle, static_cast<std::int64_t>(start), SeekFrom::Start, pos) &&
          disk.write(f.handle, data.data(), keep, again) && again == keep) {
        f.length = static_cast<std::uint32_t>(start + keep);
      } else {
        rescue = disk.truncate(f.handle, start);
      }
    }
    if (rescue) rescue = disk.flush(f.handle);
  }
  f.state = SlotState::Closed;
  DosStatus closed = disk.close(f.handle);
  if (rescue) rescue = closed;
  n_.disk_full_pause();
  return rescue ? DosStatus::error(doserr::kShortWrite) : rescue;
}

DosStatus FileSlotTable::file_length(int number, std::uint32_t& length) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::error(doserr::kInvalidHandle);
  std::uint64_t end = 0, pos = 0;
  f->at_end = false;
  DosStatus st = m_.disk().seek(f->handle, 0, SeekFrom::End, end);
  if (!st) return st;
  st = m_.disk().seek(f->handle, kHeaderSize, SeekFrom::Start, pos);
  if (!st) return st;
  length = static_cast<std::uint32_t>(std::min<std::uint64_t>(end, std::numeric_limits<std::uint32_t>::max()));
  f->length = length;
  return DosStatus::ok();
}

DosStatus FileSlotTable::position(int number, std::uint32_t offset) {
  FileSlot* f = find(number);
  if (!f) return kBadSlot;
  if (f->state == SlotState::Closed) return DosStatus::error(doserr::kInvalidHandle);
  std::uint64_t pos = 0;
  f->at_end = false;
  return m_.disk().seek(f->handle, offset, SeekFrom::Start, pos);
}

DosStatus FileSlotTable::free_space(std::uint32_t& bytes) {
  std::uint64_t b = 0;
  DosStatus st = m_.disk().free_space(b);
  bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(b, std::numeric_limits<std::uint32_t>::max()));
  return st;
}

void FileSlotTable::drive_prefix(int number, char drive) {
  FileSlot& f = at(number);
  f.name = (std::string(1, drive) + ":" + without_drive(f.name)).substr(0, kSlotNameMax);
}

}  // namespace qs::cardstore

#include "cardstore/saving.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cardstore/card_block_codec.h"
#include "vocabulary/le_bytes.h"

namespace qs::cardstore {
namespace {

constexpr int kWarnCards = 160;
constexpr int kWarnEvery = 10;
// The new version of the holding file while it is written.
constexpr std::string_view kHoldingScratch = "HOLDFORM.$$$";
constexpr std::uint32_t kLowDiskBytes = 65536;
constexpr std::uint32_t kLowDiskMargin = 3200;

int target_slot_of(const SaveTarget& t) { return t.other_files ? slot::kCardFile : slot::master(0); }

// Set-aside holding files: "HOLDFORM." and three digits.
constexpr std::string_view kSetAsidePrefix = "HOLDFORM.";
constexpr int kSetAsideLast = 999;

// The number of a set-aside holding file's name, or 0 for any other name.
int set_aside_number(std::string_view name) {
  if (name.size() != kSetAsidePrefix.size() + 3 || name.substr(0, kSetAsidePrefix.size()) != kSetAsidePrefix) return 0;
  int n = 0;
  for (char c : name.substr(kSetAsidePrefix.size())) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The set-aside holding files of the current directory, oldest (lowest number) first.
std::vector<std::string> set_aside_files(FileSlotTable& slots) {
  std::vector<std::string> names;
  if (!slots.machine().disk().list_files(names)) names.clear();
  std::erase_if(names, [](const std::string& n) { return set_aside_number(n) == 0; });
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return set_aside_number(a) < set_aside_number(b); });
  return names;
}

// A card file the changes go into whose header is no card file's: the save would stop there.
// Found before anything is written. A file that cannot be opened is left to the save itself.
std::string unreadable_target(FileSlotTable& slots, const BlockBuffer& changes, const SaveTarget& target,
                              BlockBuffer& file) {
  auto damaged = [&](int n) {
    if (slot::is_master(n)) slots.set_buffer(n, file);
    DosStatus st = slots.open(n);
    if (!st) return false;
    st = slots.read_header(n);  // closes the slot when it fails
    if (st) {
      slots.close_quietly(n);  // only read
      return false;
    }
    return st.code == kNotCardFile;
  };
  if (target.other_files) return damaged(slot::kCardFile) ? slots.at(slot::kCardFile).name : std::string();
  std::array<bool, 10> wanted{};
  for (int i = 0; i < changes.card_count(); ++i) {
    if (changes.card(i).state() != CARD_STORED) wanted[static_cast<std::size_t>(changes.card(i).zip_first_digit())] = true;
  }
  for (int d = 0; d < 10; ++d) {
    if (wanted[static_cast<std::size_t>(d)] && damaged(slot::master(d))) return slots.at(slot::master(d)).name;
  }
  return {};
}

// The holding file's data block, taken as far as whole cards go: a write cut short by a crash
// still gives back every card it had reached.
bool read_holding_block(FileSlotTable& slots, BlockBuffer& entry) {
  FileSlot& h = slots.at(slot::kHolding);
  Disk& disk = slots.machine().disk();
  std::uint64_t pos = 0;
  entry.clear();
  if (!disk.seek(h.handle, kHoldingHeaderSize, SeekFrom::Start, pos)) return false;
  auto raw = entry.raw();
  std::size_t got = 0;
  if (!disk.read(h.handle, raw.data() + 2, kBlockBytes, got)) return false;
  if (got < 2) return true;
  int count = block_count_at(raw, 2);
  int whole = static_cast<int>((got - 2) / kCardSize);
  entry.set_card_count(std::min({count, whole, kCardsPerBlock}));
  return true;
}

// The holding file names its own target, and the replay writes there: a damaged or foreign
// holding file must not aim that write outside the data directory. The suite's own targets are
// plain names of the current directory.
bool plain_file_name(std::string_view name) {
  if (name.empty()) return false;
  if (name.find_first_of("/\\:") != std::string_view::npos) return false;
  return name.find("..") == std::string_view::npos;
}

// A target of the replay that is a link someone else put there (neither this user's nor the
// directory owner's): the changes are not written through it. The holding file may be
// someone else's too, naming a link that leads out of the data directory.
bool foreign_link(FileSlotTable& slots, const std::string& name) {
  FileInfo info;
  return slots.machine().disk().file_info(name, info) && info.link && !info.link_trusted;
}

bool replay_target_foreign(FileSlotTable& slots, const SaveTarget& target, const std::string& other_name) {
  if (target.other_files) return foreign_link(slots, other_name);
  for (int d = 0; d < 10; ++d) {
    if (foreign_link(slots, slots.at(slot::master(d)).name)) return true;
  }
  return false;
}

}  // namespace

SaveOutcome save_pending_changes(FileSlotTable& slots, ChangeBuffers b, const SaveTarget& target, bool from_review) {
  ui::StoreNotices& n = slots.notices();
  SaveOutcome out;
  n.saving_work();
  ui::WorkScope busy(n, ui::StoreNotices::Work::Busy);
  if (from_review) {
    auto from = b.change.raw();
    std::copy(from.begin(), from.end(), b.entry.raw().begin());
  }
  if (b.entry.card_count() == 0) return out;
  if (compact_changes(b.entry) == 0) return out;
  out.had_changes = true;
  MergeDestination dest;
  dest.master_files = !target.other_files;
  dest.other_slot = slot::kCardFile;
  dest.order = target.other_files ? target.order : kStandardSortOrder;
  out.merge = sort_and_merge_block(slots, b.entry, b.change, b.file,
                                   target.other_files ? MergeMode::SaveToOtherFile : MergeMode::SaveToMasterFiles, dest);
  return out;
}

HoldingStart create_holding_file(FileSlotTable& slots, ChangeBuffers b, const SaveTarget& target, HoldingState& state,
                                 DosStatus* status, ReplayOutcome* held) {
  DosStatus dummy;
  DosStatus& st = status ? *status : dummy;
  int t = target_slot_of(target);
  if (!HoldingName::fits(slots.at(t).name)) {
    st = DosStatus::error(doserr::kPathNotFound);
    return HoldingStart::Failed;
  }
  if (slots.machine().disk().exists(slots.at(slot::kHolding).name)) {
    // Changes a stopped save left behind come first; a new holding file would overwrite them.
    // The replay names slots 2, 4 and 5 as it needs; this session's names come back after it.
    ReplayOutcome r;
    {
      BorrowedSlot temp(slots, slot::kTemp), text_file(slots, slot::kTextFile), card_file(slots, slot::kCardFile);
      r = replay_holding_file(slots, b, false);
    }
    if (held) *held = r;
    if (!r.complete) return HoldingStart::PendingKept;
  }
  state.warned_count = 0;
  CardFileHeader keep = slots.header;
  slots.header = CardFileHeader::make(target.other_files ? kKindOther : kKindMaster,
                                      target.other_files ? target.order : kStandardSortOrder);
  st = slots.create(slot::kHolding);
  if (st) st = slots.write_header(slot::kHolding, t);
  if (st) st = slots.flush(slot::kHolding);
  DosStatus closed = slots.close(slot::kHolding);
  if (st) st = closed;
  slots.header = keep;
  // The function does not start: the full-disk message stands a while before the panel returns;
  // a directory this user may not write (or a read-only disk) is named.
  if (st.code == doserr::kShortWrite) slots.notices().disk_full_pause();
  else if (!st) slots.notices().not_written(slots.at(slot::kHolding).name, st.code);
  return st ? HoldingStart::Created : HoldingStart::Failed;
}

DosStatus holding_file_write(FileSlotTable& slots, BlockBuffer& image, HoldingImage what, HoldingState& state) {
  BorrowedSlot holding(slots, slot::kHolding);
  holding.set_buffer(image);
  DosStatus st = slots.open(slot::kHolding);
  if (!st) return st;
  FileSlot& h = slots.at(slot::kHolding);
  Disk& disk = slots.machine().disk();
  // The block image from its card count on; an empty buffer still writes its count of 0, so that
  // changes taken back do not come in again at the next start.
  int cards = image.card_count();
  std::size_t size = 2 + kCardSize * static_cast<std::size_t>(cards);
  put_u16(image.raw(), 2, static_cast<std::uint16_t>(cards));
  // The new version is written whole under a scratch name, header first, and takes the holding
  // file's place in one step: a crash or a full disk in the middle of the write leaves the last
  // version as it was, never part of the new one over part of the old.
  std::vector<std::uint8_t> bytes(kHoldingHeaderSize + size);
  std::size_t got = 0;
  std::uint64_t pos = 0;
  st = disk.seek(h.handle, 0, SeekFrom::Start, pos);
  if (st) st = disk.read(h.handle, bytes.data(), kHoldingHeaderSize, got);
  slots.close_quietly(slot::kHolding);  // only read: the new version is written whole below
  if (st && got < kHoldingHeaderSize) st = DosStatus::error(kNotCardFile);
  if (!st) return st;
  std::copy_n(image.raw().data() + 2, size, bytes.begin() + kHoldingHeaderSize);
  st = write_new_version(disk, h.name, kHoldingScratch, bytes);
  if (st.code == doserr::kShortWrite) {
    // The message stands a while: the next field's help would otherwise hide it at once.
    slots.notices().disk_full();
    slots.notices().disk_full_pause();
  } else if (!st) {
    slots.notices().not_written(h.name, st.code);
  }
  if (!st) return st;

  std::uint32_t free = 0;
  // A free space the disk cannot tell is no warning: a full disk shows itself at the next write.
  bool low = slots.free_space(free) && free < kLowDiskBytes && size + kLowDiskMargin > free;
  const int change_cards = what == HoldingImage::ChangeBuffer ? cards : 0;
  if (change_cards >= kWarnCards || low) {
    // The holding file is written after every change; the warning comes every tenth card, so
    // that it does not take every typed key.
    if (cards > state.warned_count && (state.warned_count == 0 || cards >= state.warned_count + kWarnEvery)) {
      state.warned_count = cards;
      slots.notices().change_buffer_warning();
    }
  } else {
    state.warned_count = 0;
  }
  return DosStatus::ok();
}

void rebuild_change_buffer(BlockBuffer& change, int segment_start_cards, const BlockBuffer& entry) {
  change.set_card_count(segment_start_cards);
  for (int i = 0; i < entry.card_count(); ++i) {
    if (entry.card(i).state() != CARD_STORED && !change.append(entry.card(i))) break;
  }
}

std::string save_failure(FileSlotTable& slots, const SaveOutcome& outcome) {
  const MergeResult& r = outcome.merge;
  std::string name = r.stopped_at > 0 ? slots.at(r.stopped_at).name : std::string();
  switch (r.stop) {
    case MergeStop::None: return {};
    case MergeStop::NotCardFile: return name.empty() ? std::string() : "Cannot read " + name;
    case MergeStop::NoSpace:
    case MergeStop::DiskFull: return name.empty() ? "The disk is full" : "The disk is full for " + name;
    case MergeStop::DiskError: return name.empty() ? std::string() : "Cannot write " + name;
    case MergeStop::Refused: return name.empty() ? std::string() : name + " is read-only";
  }
  return {};
}

void end_holding_file(FileSlotTable& slots, bool keep, std::string_view why) {
  slots.close_quietly(slot::kHolding);  // written whole through new versions, never through the slot
  if (keep) {
    slots.notices().save_incomplete(why, slots.at(slot::kHolding).name);
    return;
  }
  // The save was complete. A holding file that will not go is saved again at the next start,
  // which changes nothing: its changes are in their card files already.
  (void)slots.remove(slot::kHolding);
}

std::string next_set_aside_name(FileSlotTable& slots) {
  std::vector<std::string> held = set_aside_files(slots);
  int n = held.empty() ? 1 : set_aside_number(held.back()) + 1;
  if (n > kSetAsideLast) return {};
  std::string digits = std::to_string(n);
  return std::string(kSetAsidePrefix) + std::string(3 - digits.size(), '0') + digits;
}

std::optional<std::string> set_aside_holding_file(FileSlotTable& slots) {
  slots.close_quietly(slot::kHolding);  // only read
  std::string name = next_set_aside_name(slots);
  if (name.empty()) return std::nullopt;
  if (!slots.machine().disk().rename(slots.at(slot::kHolding).name, name)) return std::nullopt;
  return name;
}

void replay_held_changes(FileSlotTable& slots, ChangeBuffers b) {
  {
    BorrowedSlot holding(slots, slot::kHolding);
    for (const std::string& held : set_aside_files(slots)) {
      holding.set_name(held);
      (void)replay_holding_file(slots, b);  // a replay that stops shows its own notice
    }
  }
  (void)replay_holding_file(slots, b);  // as above: it shows its own notice
}

ReplayOutcome replay_holding_file(FileSlotTable& slots, ChangeBuffers b, bool notice_waits) {
  ReplayOutcome out;
  bool keep = false;
  bool refused = false;
  bool waiting = false;  // for a damaged target to be mended
  std::string why;
  // A holding file the disk will not give back (not one that is missing, or too damaged to
  // hold a card) stays as it is: its changes are tried again at the next start.
  auto unread = [&] {
    out.complete = false;
    keep = true;
    why = "Cannot read " + slots.at(slot::kHolding).name;
  };
  DosStatus st = slots.open(slot::kHolding);
  if (st) st = slots.read_header(slot::kHolding);
  if (!st && st.code != doserr::kFileNotFound && st.code != doserr::kPathNotFound && st.code != kNotCardFile) {
    unread();
  } else if (st) {
    std::uint8_t kind = slots.header.kind();
    if (kind == kKindMaster || kind == kKindOther) {
      SaveTarget target;
      target.other_files = kind == kKindOther;
      target.order = target.other_files ? slots.header.descriptor() : kStandardSortOrder;
      const std::string target_name = slots.holding_name.get();
      BorrowedSlot card_file(slots, slot::kCardFile);
      if (target.other_files) card_file.set_name(target_name);
      card_file.set_buffer(b.file);
      if (!read_holding_block(slots, b.entry)) {
        unread();
      } else if (b.entry.card_count() > 0) {
        slots.close_quietly(slot::kHolding);  // only read
        if ((target.other_files && !plain_file_name(target_name)) || replay_target_foreign(slots, target, target_name)) {
          // Nothing is written; the holding file stays as it is, for the user to deal with.
          out.had_changes = true;
          out.complete = false;
          keep = refused = true;
        } else if (std::string bad = unreadable_target(slots, b.entry, target, b.file); !bad.empty()) {
          out.had_changes = true;
          out.complete = false;
          out.unreadable = bad;
          keep = waiting = true;
        } else {
          SaveOutcome s = save_pending_changes(slots, b, target, false);
          out.had_changes = s.had_changes;
          out.complete = s.complete();
          keep = !s.complete();
          why = save_failure(slots, s);
        }
      }
      slots.restore_default_names();
    }
  }
  b.entry.clear();
  if (refused) {
    slots.close_quietly(slot::kHolding);
    slots.notices().holding_target_refused(slots.at(slot::kHolding).name);
  } else if (waiting) {
    slots.close_quietly(slot::kHolding);
    slots.notices().changes_still_held(slots.at(slot::kHolding).name, out.unreadable, notice_waits);
  } else {
    end_holding_file(slots, keep, why);
  }
  return out;
}

}  // namespace qs::cardstore

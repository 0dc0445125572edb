#include "cardstore/sort_merge.h"

#include <algorithm>

#include "cardstore/disk_space.h"

namespace qs::cardstore {

void IndexList::fill(int n) {
  count = n;
  for (int i = 0; i < n; ++i) index[i] = static_cast<std::uint8_t>(i);
}

int compact_changes(BlockBuffer& block) {
  int n = block.card_count(), kept = 0;
  for (int i = 0; i < n; ++i) {
    if (block.card(i).state() == CARD_STORED) continue;
    if (kept != i) block.card(kept) = block.card(i);
    ++kept;
  }
  block.set_card_count(kept);
  return kept;
}

void sort_index_list(const BlockBuffer& block, IndexList& list, const CardOrder& order) {
  const int n = list.count;
  auto greater = [&](std::uint8_t a, std::uint8_t b) {
    return compare_cards(block.card(a), block.card(b), order) == CompareResult::BFirst;
  };
  for (int i = 0; i + 1 < n; i += 2) {
    if (greater(list.index[i], list.index[i + 1])) std::swap(list.index[i], list.index[i + 1]);
  }
  std::array<std::uint8_t, kCardsPerBlock> work{};
  for (int w = 2; w < n; w *= 2) {
    int out = 0;
    for (int left = 0; left < n; left += 2 * w) {
      int mid = std::min(left + w, n), right_end = std::min(left + 2 * w, n);
      int i = left, j = mid;
      while (i < mid && j < right_end) {
        // The left card unless it is greater: equal cards keep their order.
        if (greater(list.index[i], list.index[j])) work[out++] = list.index[j++];
        else work[out++] = list.index[i++];
      }
      while (i < mid) work[out++] = list.index[i++];
      while (j < right_end) work[out++] = list.index[j++];
    }
    std::copy_n(work.begin(), n, list.index.begin());
  }
}

void drop_duplicates(const BlockBuffer& block, IndexList& list) {
  static const CardOrder kDup(kDuplicateTestOrder);
  int kept = 0;
  for (int i = 0; i < list.count; ++i) {
    bool later_copy = false;
    for (int j = i + 1; j < list.count && !later_copy; ++j) {
      later_copy = compare_cards(block.card(list.index[i]), block.card(list.index[j]), kDup) == CompareResult::Equal;
    }
    if (!later_copy) list.index[kept++] = list.index[i];
  }
  list.count = kept;
}

// --- MergeSession ----------------------------------------------------------------------------

MergeSession::MergeSession(FileSlotTable& slots, BlockBuffer& output, BlockBuffer& file, const MergeDestination& dest)
    : slots_(slots),
      output_(output),
      file_(file),
      dest_(dest),
      order_(dest.master_files ? kStandardSortOrder : dest.order),
      dup_(kDuplicateTestOrder),
      ahead_(32 * kBlockBytes),
      batch_(32 * kBlockBytes) {}

MergeSession::~MergeSession() {
  if (target_ >= 0) abandon_target();
}

bool MergeSession::stop(MergeStop why, DosStatus st) {
  if (result_.stop == MergeStop::None) {
    result_.stop = why;
    result_.dos_code = st.code;
    result_.stopped_at = target_ > 0 ? target_ : 0;
  }
  if (target_ >= 0) abandon_target();
  return false;
}

void MergeSession::abandon_target() {
  // The destination keeps its old version; the unfinished new one is removed (one left behind
  // is written over by the next save: TEMPFILE.CFD is always created afresh).
  slots_.close_quietly(target_);
  target_loan_.reset();
  (void)slots_.remove(slot::kTemp);  // one left behind is created afresh by the next save
  scratch_loan_.reset();
  reader_.reset();
  writer_.reset();
  target_ = -1;
}

const CardRecord* MergeSession::next_file_card() {
  if (!reader_) return nullptr;
  for (;;) {
    if (claimed_at_ < claimed_.size() && claimed_[claimed_at_] == file_index_) {
      // Removed by a CARD_DELETE change found before the walk began.
      if (!reader_->next()) return nullptr;
      ++file_index_;
      ++claimed_at_;
      continue;
    }
    return reader_->peek();
  }
}

void MergeSession::take_file_card() {
  reader_->next();
  ++file_index_;
}

bool MergeSession::find_deleted_cards(const BlockBuffer& block, const IndexList& list, int from, int to) {
  // Every CARD_DELETE change looks for its same card among all file cards that its sort order
  // does not tell from it, not just the first one the merge would meet.
  std::vector<int> deletes;
  for (int p = from; p < to; ++p) {
    if (block.card(list.index[p]).state() == CARD_DELETE) deletes.push_back(p);
  }
  if (deletes.empty() || !reader_) {
    for (int p : deletes) found_[p] = true;  // nothing to delete in a file that does not exist
    return true;
  }
  std::vector<bool> matched(deletes.size(), false);
  std::size_t j = 0, open_count = deletes.size();
  CardReader scan(slots_, target_, ahead_);
  std::uint64_t g = 0;
  while (open_count > 0 && j < deletes.size()) {
    const CardRecord* f = scan.next();
    if (!f) break;
    while (j < deletes.size() &&
           compare_keys(block.card(list.index[deletes[j]]), *f, order_) == CompareResult::AFirst) {
      ++j;  // its run of equal cards is behind us
    }
    for (std::size_t k = j; k < deletes.size(); ++k) {
      const CardRecord& d = block.card(list.index[deletes[k]]);
      if (compare_keys(d, *f, order_) != CompareResult::Equal) break;
      if (!matched[k] && same_card(d, *f)) {
        matched[k] = true;
        --open_count;
        claimed_.push_back(g);
        break;
      }
    }
    ++g;
  }
  if (scan.status().failed) {
    if (scan.status().code == kNotCardFile) slots_.notices().not_card_file(slots_.at(target_).name);
    return stop(scan.status().code == kNotCardFile ? MergeStop::NotCardFile : MergeStop::DiskError, scan.status());
  }
  for (int p : deletes) found_[p] = true;
  DosStatus st = slots_.position(target_, kHeaderSize);
  if (!st) return stop(MergeStop::DiskError, st);
  return true;
}

bool MergeSession::open_target(int target_slot, const BlockBuffer& block, const IndexList& list, int from) {
  target_ = target_slot;
  FileSlot& t = slots_.at(target_);
  target_loan_.emplace(slots_, target_);
  target_loan_->set_buffer(file_);
  file_index_ = 0;
  claimed_.clear();
  claimed_at_ = 0;

  // A destination that may not be written is refused before anything is read or made.
  scratch_loan_.emplace(slots_, slot::kTemp);
  DosStatus st = slots_.begin_new_version(slot::kTemp, target_, version_);
  if (!st) {
    scratch_loan_.reset();
    slots_.notices().not_written(t.name, st.code);
    return stop(MergeStop::Refused, st);
  }
  st = slots_.open(target_);
  target_exists_ = !st.failed;
  if (st.failed && st.code != doserr::kFileNotFound) return stop(MergeStop::DiskError, st);
  if (target_exists_) {
    st = slots_.read_header(target_);
    if (!st) {
      if (st.code == kNotCardFile) slots_.notices().not_card_file(slots_.at(target_).name);
      return stop(st.code == kNotCardFile ? MergeStop::NotCardFile : MergeStop::DiskError, st);
    }
    std::uint32_t length = 0;
    st = slots_.file_length(target_, length);
    if (!st) return stop(MergeStop::DiskError, st);
    if (!disk_space_check(slots_, length)) return stop(MergeStop::NoSpace);
    reader_.emplace(slots_, target_, ahead_);
    if (!slot::is_master(target_) && dest_.header_takes_order) slots_.header.set_descriptor(dest_.order);
  } else {
    slots_.header = CardFileHeader::make(slot::is_master(target_) ? kKindMaster : kKindOther,
                                         slot::is_master(target_) ? kStandardSortOrder : dest_.order);
  }

  // The changes for this destination lie together in the list.
  int to = from;
  while (to < list.count &&
         (!dest_.master_files || slot::master(block.card(list.index[to]).zip_first_digit()) == target_)) {
    ++to;
  }
  if (!find_deleted_cards(block, list, from, to)) return false;

  CardFileHeader target_header = slots_.header;
  st = slots_.create(slot::kTemp);
  if (!st) return stop(MergeStop::DiskError, st);
  slots_.header = target_header;
  st = slots_.write_header(slot::kTemp, target_);
  if (!st) return stop(st.code == doserr::kShortWrite ? MergeStop::DiskFull : MergeStop::DiskError, st);
  writer_.emplace(slots_, slot::kTemp, output_, batch_);
  return true;
}

bool MergeSession::merge_card(const CardRecord& change) {
  const bool deleting = change.state() == CARD_DELETE;
  for (;;) {
    const CardRecord* f = next_file_card();
    if (!f) {
      if (reader_ && reader_->status().failed) {
        DosStatus st = reader_->status();
        if (st.code == kNotCardFile) slots_.notices().not_card_file(slots_.at(target_).name);
        return stop(st.code == kNotCardFile ? MergeStop::NotCardFile : MergeStop::DiskError, st);
      }
      if (!deleting && !writer_->put(change)) return stop(MergeStop::DiskFull, writer_->status());
      return true;
    }
    auto file_first = [&](const CardRecord& card) {
      CompareResult r = compare_cards(change, card, order_);
      if (r == CompareResult::Equal) r = compare_cards(change, card, dup_);
      return r;
    };
    CompareResult r = file_first(*f);
    if (r == CompareResult::BFirst) {
      // The file cards that come before the change go out together.
      std::span<const CardRecord> rest = reader_->rest_of_block();
      std::size_t run = 1, limit = rest.size();
      if (claimed_at_ < claimed_.size()) limit = std::min<std::size_t>(limit, claimed_[claimed_at_] - file_index_);
      while (run < limit && file_first(rest[run]) == CompareResult::BFirst) ++run;
      if (!writer_->put_many(rest.data(), static_cast<int>(run))) return stop(MergeStop::DiskFull, writer_->status());
      reader_->skip(static_cast<int>(run));
      file_index_ += run;
      continue;
    }
    if (!deleting && !writer_->put(change)) return stop(MergeStop::DiskFull, writer_->status());
    if (r == CompareResult::Equal) take_file_card();  // the same card: the change takes its place
    return true;
  }
}

bool MergeSession::merge(const BlockBuffer& block, const IndexList& given) {
  if (!result_.complete()) return false;
  // A card whose first ZIP digit is no digit (a damaged card) has no MASTER FILE: it is left out
  // and said so, never put into one where a check would fail the file.
  IndexList list;
  for (int p = 0; p < given.count; ++p) {
    const bool damaged = dest_.master_files && block.card(given.index[p]).bytes[card_offset::kZip] > 9;
    if (damaged) ++result_.damaged_left_out;
    else list.index[list.count++] = given.index[p];
  }
  found_.assign(static_cast<std::size_t>(list.count), false);
  for (int p = 0; p < list.count; ++p) {
    const CardRecord& change = block.card(list.index[p]);
    int want = dest_.master_files ? slot::master(change.zip_first_digit()) : dest_.other_slot;
    if (want != target_) {
      if (target_ >= 0 && !finish_target()) return false;
      if (!open_target(want, block, list, p)) return false;
    }
    if (found_[p]) continue;
    if (!merge_card(change)) return false;
  }
  return true;
}

bool MergeSession::finish() {
  const bool ok = result_.complete() && (target_ < 0 || finish_target());
  if (result_.damaged_left_out > 0) slots_.notices().damaged_zip_left_out(result_.damaged_left_out);
  return ok;
}

bool MergeSession::finish_target() {
  while (next_file_card()) {
    std::span<const CardRecord> rest = reader_->rest_of_block();
    std::size_t run = rest.size();
    if (claimed_at_ < claimed_.size()) run = std::min<std::size_t>(run, claimed_[claimed_at_] - file_index_);
    if (!writer_->put_many(rest.data(), static_cast<int>(run))) return stop(MergeStop::DiskFull, writer_->status());
    reader_->skip(static_cast<int>(run));
    file_index_ += run;
  }
  if (reader_ && reader_->status().failed) {
    DosStatus st = reader_->status();
    if (st.code == kNotCardFile) slots_.notices().not_card_file(slots_.at(target_).name);
    return stop(st.code == kNotCardFile ? MergeStop::NotCardFile : MergeStop::DiskError, st);
  }
  if (!writer_->finish()) return stop(MergeStop::DiskFull, writer_->status());
  return put_new_version_in_place();
}

bool MergeSession::put_new_version_in_place() {
  // The new version reaches the disk before it takes the old one's place in a single rename;
  // the old file is never deleted first, so a crash leaves one whole version or the other. The
  // slot closes TEMPFILE.CFD itself, so that a failed close stops the replace.
  slots_.close_quietly(target_);  // only read
  reader_.reset();
  writer_.reset();
  // TEMPFILE.CFD is written beside the target (an overflow diskette's drive letter names the
  // same directory here), so the rename never has to cross file systems.
  DosStatus st = slots_.put_new_version_in_place(slot::kTemp, version_);
  scratch_loan_.reset();
  if (!st) return stop(st.code == doserr::kDiskFull ? MergeStop::DiskFull : MergeStop::DiskError, st);
  target_loan_.reset();
  result_.finished.push_back(target_);
  target_ = -1;
  return true;
}


MergeResult sort_and_merge_block(FileSlotTable& slots, BlockBuffer& block, BlockBuffer& output, BlockBuffer& file,
                                 MergeMode mode, const MergeDestination& dest) {
  MergeDestination d = dest;
  if (mode == MergeMode::SaveToMasterFiles || mode == MergeMode::CombineIntoMasterFiles) {
    d.master_files = true;
    d.order = kStandardSortOrder;
  } else if (mode == MergeMode::SaveToOtherFile || mode == MergeMode::CombineIntoOtherFile) {
    d.master_files = false;
    if (mode == MergeMode::SaveToOtherFile) d.header_takes_order = true;
  } else {
    MergeResult r;
    r.stop = MergeStop::DiskError;
    r.dos_code = doserr::kInvalidFunction;
    return r;
  }
  IndexList list;
  if (mode == MergeMode::SaveToMasterFiles || mode == MergeMode::SaveToOtherFile) {
    list.fill(compact_changes(block));
    sort_index_list(block, list, CardOrder(d.master_files ? kStandardSortOrder : d.order));
    drop_duplicates(block, list);
  } else {
    list.fill(block.card_count());
  }
  MergeSession session(slots, output, file, d);
  // A stop is kept in the session's result, which the caller reads.
  if (list.count > 0 && session.merge(block, list)) (void)session.finish();
  return session.result();
}

}  // namespace qs::cardstore

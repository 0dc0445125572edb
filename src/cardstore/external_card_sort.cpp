#include "cardstore/external_card_sort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cardstore/card_sort_key.h"
#include "cardstore/card_stream.h"
#include "cardstore/parallel_sort.h"

namespace qs::cardstore {
namespace {

// A card with its place in the file, as the scratch files hold it: the place (u32, host order;
// the files live only for one sort) and the 160 card bytes. In memory it also carries its key
// prefix under the order of the sort it is in, which decides most comparisons by itself.
struct RunRecord {
  std::uint32_t place = 0;
  SortPrefix prefix;
  CardRecord card;
};
constexpr std::size_t kRecordBytes = 4 + kCardSize;

// The order of one sort: by the keys of `order`, cards equal under them by their place, the
// prefixes deciding first wherever they differ.
struct RecordLess {
  const CardOrder* order;
  bool operator()(const RunRecord& a, const RunRecord& b) const {
    if (!(a.prefix == b.prefix)) return a.prefix < b.prefix;
    CompareResult r = compare_keys(a.card, b.card, *order);
    return r != CompareResult::Equal ? r == CompareResult::AFirst : a.place < b.place;
  }
};

using RecordSink = std::function<bool(const RunRecord&)>;

// The first failure of the sort, kept for the result.
struct Failure {
  CardSortStop stop = CardSortStop::None;
  std::uint16_t code = 0;
  bool set(CardSortStop why, std::uint16_t c) {
    if (stop == CardSortStop::None) {
      stop = why;
      code = c;
    }
    return false;
  }
  bool ok() const { return stop == CardSortStop::None; }
};

// The run files of one sort. Each has no name (Disk::create_scratch): it vanishes when it is let
// go or the program ends, however it ends, so that a killed sort leaves nothing behind and no
// name in the directory can be planted for it. Every one still open at the end is let go.
class ScratchFiles {
 public:
  ScratchFiles(Disk& disk, std::string drive) : disk_(disk), drive_(std::move(drive)) {
    // Runs made by earlier versions had names (SORTnnnn.$$$) that a killed sort left behind:
    // this user's own go now. A writer of a data directory holds its lock, so no sort is running.
    std::vector<std::string> names;
    if (!drive_.empty() || !disk_.list_files(names)) return;
    for (const std::string& n : names) {
      const bool run = n.size() == 12 && n.starts_with("SORT") && n.ends_with(".$$$") &&
                       n.find_first_not_of("0123456789", 4) == 8;
      if (FileInfo info; run && disk_.file_info(n, info) && info.own) (void)disk_.remove(n);
    }
  }
  ~ScratchFiles() {
    for (FileHandle h : live_) (void)disk_.close(h);  // the run goes with its handle
  }
  bool make(FileHandle& h, DosStatus& st) {
    // The name only tells the runs apart to the disk's handle names; the file has none.
    char name[16];
    std::snprintf(name, sizeof name, "SORT%04d.$$$", next_++ % 10000);
    st = disk_.create_scratch(drive_ + name, h);
    if (st) live_.push_back(h);
    return static_cast<bool>(st);
  }
  void removed(FileHandle h) {
    (void)disk_.close(h);  // read to the end: the run goes
    live_.erase(std::remove(live_.begin(), live_.end(), h), live_.end());
  }
  Disk& disk() { return disk_; }

 private:
  Disk& disk_;
  std::string drive_;
  std::vector<FileHandle> live_;
  int next_ = 0;
};

class RunWriter {
 public:
  RunWriter(Disk& disk, std::size_t buffer_bytes, Failure& failure) : disk_(disk), failure_(failure) {
    cap_ = std::max(kRecordBytes, buffer_bytes / kRecordBytes * kRecordBytes);
    buf_.reserve(cap_);
  }
  // The run's file is the scratch files' to let go, read or not.
  bool create(ScratchFiles& files) {
    DosStatus st;
    if (!files.make(h_, st)) {
      h_ = -1;
      return failure_.set(CardSortStop::DiskError, st.code);
    }
    return true;
  }
  FileHandle handle() const { return h_; }
  bool put(const RunRecord& r) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r.place);
    buf_.insert(buf_.end(), p, p + 4);
    buf_.insert(buf_.end(), r.card.bytes.begin(), r.card.bytes.end());
    return buf_.size() < cap_ || flush();
  }
  // The run is written: back to its start, where it is read from.
  bool close() {
    bool ok = flush();
    if (ok && h_ >= 0) {
      std::uint64_t pos = 0;
      DosStatus st = disk_.seek(h_, 0, SeekFrom::Start, pos);
      if (!st) return failure_.set(CardSortStop::DiskError, st.code);
    }
    return ok;
  }

 private:
  bool flush() {
    if (buf_.empty()) return true;
    std::size_t written = 0;
    DosStatus st = disk_.write(h_, buf_.data(), buf_.size(), written);
    if (!st) return failure_.set(CardSortStop::DiskError, st.code);
    if (written < buf_.size()) return failure_.set(CardSortStop::DiskFull, doserr::kShortWrite);
    buf_.clear();
    return true;
  }
  Disk& disk_;
  Failure& failure_;
  FileHandle h_ = -1;
  std::size_t cap_ = 0;
  std::vector<std::uint8_t> buf_;
};

class RunReader {
 public:
  RunReader(Disk& disk, std::size_t buffer_bytes, const SortPrefixBuilder& prefixes, Failure& failure)
      : disk_(disk), prefixes_(prefixes), failure_(failure) {
    buf_.resize(std::max(kRecordBytes, buffer_bytes / kRecordBytes * kRecordBytes));
  }
  RunReader(const RunReader&) = delete;
  RunReader& operator=(const RunReader&) = delete;

  // Reads a run from its start; the handle stays the scratch files' own.
  bool open(FileHandle h) {
    h_ = h;
    return advance();
  }
  // The record at the front, or nullptr when the run is used up (or failed).
  const RunRecord* front() const { return has_ ? &cur_ : nullptr; }
  bool advance() {
    has_ = false;
    if (pos_ + kRecordBytes > len_) {
      if (pos_ != len_) return failure_.set(CardSortStop::DiskError, doserr::kGeneralFailure);
      std::size_t got = 0;
      DosStatus st = disk_.read(h_, buf_.data(), buf_.size(), got);
      if (!st) return failure_.set(CardSortStop::DiskError, st.code);
      pos_ = 0;
      len_ = got;
      if (got == 0) return true;
      if (got % kRecordBytes != 0) return failure_.set(CardSortStop::DiskError, doserr::kGeneralFailure);
    }
    std::memcpy(&cur_.place, buf_.data() + pos_, 4);
    std::memcpy(cur_.card.bytes.data(), buf_.data() + pos_ + 4, kCardSize);
    cur_.prefix = prefixes_.make(cur_.card);
    pos_ += kRecordBytes;
    has_ = true;
    return true;
  }

 private:
  Disk& disk_;
  const SortPrefixBuilder& prefixes_;
  Failure& failure_;
  FileHandle h_ = -1;
  std::vector<std::uint8_t> buf_;
  std::size_t pos_ = 0, len_ = 0;
  RunRecord cur_;
  bool has_ = false;
};

// One sort of records through runs: add() gathers a run in memory and writes it out sorted when
// the budget is reached; finish() merges the runs into the sink (or, when everything fit in one
// run, sorts it and hands it over without a scratch file).
class RunSorter {
 public:
  RunSorter(ScratchFiles& files, const CardOrder& order, std::uint64_t budget, int threads, Failure& failure)
      : files_(files), prefixes_(order), less_{&order}, failure_(failure), threads_(std::max(threads, 1)) {
    // A run sorted on threads merges its pieces through a second array of keys: the run is
    // smaller by that much, so that the budget holds.
    // The scratch-file writes keep buffers of a seventeenth of the budget, at most 4 MB, which
    // the run leaves room for while it is written out.
    buffer_bytes_ = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(budget / 17, kRecordBytes, std::uint64_t{4} << 20));
    const std::size_t per_card = sizeof(RunRecord) + sizeof(RunKey) * (threads_ > 1 ? 2 : 1);
    run_cards_ = static_cast<std::size_t>(std::max<std::uint64_t>(2, (budget - std::min<std::uint64_t>(budget, buffer_bytes_)) / per_card));
    // As many runs merged at once as buffers of 16 KB fit the budget, so that one merge pass
    // mostly does.
    fan_in_ = static_cast<int>(std::clamp<std::uint64_t>(budget / (16 * 1024), 2, 64));
    budget_ = budget;
  }

  bool add(const RunRecord& r) {
    if (run_.capacity() == 0) {
      run_.reserve(run_cards_);
      keys_.reserve(run_cards_);
    }
    run_.push_back(r);
    run_.back().prefix = prefixes_.make(r.card);
    keys_.push_back({run_.back().prefix, static_cast<std::uint32_t>(run_.size() - 1)});
    return run_.size() < run_cards_ || spill();
  }

  // The last merge's readers share only `bytes` of the budget; the rest is left to the sink.
  void leave_to_sink(std::uint64_t bytes) { last_merge_budget_ = bytes; }

  bool finish(const RecordSink& sink) {
    if (!failure_.ok()) return false;
    if (runs_.empty() && last_merge_budget_ == 0) {
      sort_run();
      for (const RunKey& k : keys_) {
        if (!sink(run_[k.at])) return false;
      }
      run_.clear();
      keys_.clear();
      return true;
    }
    if (!run_.empty() && !spill()) return false;
    run_.shrink_to_fit();
    keys_.shrink_to_fit();
    while (runs_.size() > static_cast<std::size_t>(fan_in_)) {
      std::vector<FileHandle> group(runs_.begin(), runs_.begin() + fan_in_);
      runs_.erase(runs_.begin(), runs_.begin() + fan_in_);
      RunWriter w(files_.disk(), buffer_bytes_, failure_);
      if (!w.create(files_)) return false;
      if (!merge(group, [&](const RunRecord& r) { return w.put(r); }, budget_)) return false;
      if (!w.close()) return false;
      runs_.push_back(w.handle());
    }
    std::vector<FileHandle> last = runs_;
    runs_.clear();
    return merge(last, sink, last_merge_budget_ ? last_merge_budget_ : budget_);
  }

 private:
  // A record of the run in memory as it is sorted: its prefix and where it lies in the run, so
  // that the sort moves 24 bytes rather than the whole record.
  struct RunKey {
    SortPrefix prefix;
    std::uint32_t at;
  };

  // The order is total (cards the keys do not tell apart go by their place), so the run comes
  // out the same on any number of threads.
  void sort_run() {
    auto less = [this](const RunKey& a, const RunKey& b) {
      if (!(a.prefix == b.prefix)) return a.prefix < b.prefix;
      return less_(run_[a.at], run_[b.at]);
    };
    parallel_sort(keys_, less, keys_.size() < 50000 ? 1 : threads_);
  }

  bool spill() {
    sort_run();
    RunWriter w(files_.disk(), buffer_bytes_, failure_);
    if (!w.create(files_)) return false;
    for (const RunKey& k : keys_) {
      if (!w.put(run_[k.at])) return false;
    }
    if (!w.close()) return false;
    runs_.push_back(w.handle());
    run_.clear();
    keys_.clear();
    return true;
  }

  bool merge(const std::vector<FileHandle>& names, const RecordSink& sink, std::uint64_t budget) {
    // The budget shared among the runs of this merge and its output.
    const auto reader_bytes = static_cast<std::size_t>(
        std::max<std::uint64_t>(kRecordBytes, budget / (names.size() + 1)));
    std::vector<std::unique_ptr<RunReader>> readers;
    for (const auto& n : names) {
      readers.push_back(std::make_unique<RunReader>(files_.disk(), reader_bytes, prefixes_, failure_));
      if (!readers.back()->open(n)) return false;
    }
    // A heap of the readers by their front records; the smallest on top.
    auto later = [&](int a, int b) { return less_(*readers[b]->front(), *readers[a]->front()); };
    std::vector<int> heap;
    for (int i = 0; i < static_cast<int>(readers.size()); ++i) {
      if (readers[i]->front()) heap.push_back(i);
    }
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), later);
      int i = heap.back();
      if (!sink(*readers[i]->front())) return false;
      if (!readers[i]->advance()) return false;
      if (readers[i]->front()) {
        std::push_heap(heap.begin(), heap.end(), later);
      } else {
        heap.pop_back();
      }
    }
    readers.clear();
    for (const auto& n : names) files_.removed(n);
    return failure_.ok();
  }

  ScratchFiles& files_;
  SortPrefixBuilder prefixes_;
  RecordLess less_;
  Failure& failure_;
  std::size_t run_cards_ = 2;
  int fan_in_ = 2;
  std::size_t buffer_bytes_ = kRecordBytes;
  std::uint64_t budget_ = 0;
  std::uint64_t last_merge_budget_ = 0;
  int threads_ = 1;
  std::vector<RunRecord> run_;
  std::vector<RunKey> keys_;
  std::vector<FileHandle> runs_;
};

// Takes the records of one sort by the chosen keys and then by place, and passes on, of the
// cards the keys do not tell apart, only the last copy of each card, in file order. Copies of one
// card agree in every key but the date of last update, so with an order that does not use that
// date they meet among the cards equal under the keys: one sort then does what the duplicate
// test and the key order would do one after the other. A group of equal cards is held in memory
// up to kGroupCards; a larger one goes through its own two sorts out of `budget`.
class LastCopyFilter {
 public:
  static constexpr std::size_t kGroupCards = 4096;

  LastCopyFilter(ScratchFiles& files, const CardOrder& order, std::uint64_t budget, int threads, Failure& failure,
                 RecordSink out)
      : files_(files), order_(order), budget_(budget), threads_(threads), failure_(failure), out_(std::move(out)) {}

  bool put(const RunRecord& r) {
    if (held_ && (!(first_.prefix == r.prefix) || compare_keys(first_.card, r.card, order_) != CompareResult::Equal)) {
      if (!close()) return false;
    }
    if (!held_) {
      first_ = r;
      held_ = true;
    }
    if (big_) return big_->by_card.add(r);
    group_.push_back(r);
    if (group_.size() < kGroupCards) return true;
    // Too many to hold: the group is sorted through runs, by card and then by place.
    big_ = std::make_unique<BigGroup>(files_, order_, budget_, threads_, failure_);
    for (const RunRecord& g : group_) {
      if (!big_->by_card.add(g)) return false;
    }
    group_.clear();
    return true;
  }

  bool finish() { return !held_ || close(); }

 private:
  struct BigGroup {
    BigGroup(ScratchFiles& files, const CardOrder& order, std::uint64_t budget, int threads, Failure& failure)
        : dup(kDuplicateTestOrder),
          by_card(files, dup, std::max<std::uint64_t>(budget / 2, 2 * kRecordBytes), threads, failure),
          by_place(files, order, std::max<std::uint64_t>(budget / 2, 2 * kRecordBytes), threads, failure) {}
    CardOrder dup;
    RunSorter by_card;
    RunSorter by_place;  // all equal under the keys: by place alone
  };

  bool close() {
    held_ = false;
    if (big_) {
      std::unique_ptr<BigGroup> big = std::move(big_);
      std::optional<RunRecord> pending;
      bool ok = big->by_card.finish([&](const RunRecord& r) {
        if (pending && !same_card(pending->card, r.card) && !big->by_place.add(*pending)) return false;
        pending = r;
        return true;
      });
      if (ok && pending) ok = big->by_place.add(*pending);
      return ok && big->by_place.finish(out_);
    }
    const std::size_t n = group_.size();
    bool ok = true;
    if (n == 1) {
      ok = out_(group_[0]);
    } else if (n <= 16) {
      for (std::size_t a = 0; a < n && ok; ++a) {
        bool later = false;
        for (std::size_t b = a + 1; b < n && !later; ++b) later = same_card(group_[a].card, group_[b].card);
        if (!later) ok = out_(group_[a]);
      }
    } else {
      // Copies have equal hashes: within each set of them, from the last place back, a card that
      // is the same card as one already kept goes.
      hashes_.clear();
      for (std::size_t i = 0; i < n; ++i) hashes_.push_back({same_card_hash(group_[i].card), static_cast<std::uint32_t>(i)});
      std::sort(hashes_.begin(), hashes_.end());
      dropped_.assign(n, 0);
      for (std::size_t b = 0; b < n;) {
        std::size_t e = b + 1;
        while (e < n && hashes_[e].first == hashes_[b].first) ++e;
        for (std::size_t i = e; i-- > b + 1;) {
          if (dropped_[hashes_[i].second]) continue;
          for (std::size_t j = i; j-- > b;) {
            const std::uint32_t p = hashes_[j].second;
            if (!dropped_[p] && same_card(group_[p].card, group_[hashes_[i].second].card)) dropped_[p] = 1;
          }
        }
        b = e;
      }
      for (std::size_t i = 0; i < n && ok; ++i) {
        if (!dropped_[i]) ok = out_(group_[i]);
      }
    }
    group_.clear();
    return ok;
  }

  ScratchFiles& files_;
  const CardOrder& order_;
  std::uint64_t budget_;
  int threads_;
  Failure& failure_;
  RecordSink out_;
  bool held_ = false;
  RunRecord first_;
  std::vector<RunRecord> group_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> hashes_;
  std::vector<std::uint8_t> dropped_;
  std::unique_ptr<BigGroup> big_;
};

std::string drive_of(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' ? name.substr(0, 2) : std::string();
}

// Reads the file into `sorter`, each card tagged with its place.
void read_cards(FileSlotTable& slots, int slot, RunSorter& sorter, Failure& failure, CardSortResult& result,
                const DamagedCardNotice& damaged) {
  auto block = std::make_unique<BlockBuffer>();
  BorrowedSlot borrowed(slots, slot);
  borrowed.set_buffer(*block);
  CardReader reader(slots, slot);
  RunRecord r;
  while (const CardRecord* c = reader.next()) {
    r.place = static_cast<std::uint32_t>(reader.taken() - 1);
    r.card = *c;
    if (damaged && card_damage(*c) != CardDamage::None) damaged(r.place, *c);
    if (!sorter.add(r)) break;
  }
  result.cards_read = reader.taken();
  if (reader.status().failed) {
    failure.set(reader.status().code == kNotCardFile ? CardSortStop::NotCardFile : CardSortStop::DiskError,
                reader.status().code);
  }
}

bool ended(bool ok, Failure& failure, SortedFileWriter& out, CardSortResult& result) {
  if (!ok) {
    if (failure.ok()) failure.set(out.stop(), out.dos_code());
    result.stop = failure.stop;
    result.dos_code = failure.code;
    return false;
  }
  return true;
}

// An order without the date of last update: one sort by the keys and place, its runs as large as
// the whole budget; its last merge keeps half of the budget for a group of equal cards too large
// to hold (LastCopyFilter), and always goes through scratch files so that the half is free.
bool one_sort(FileSlotTable& slots, int slot, const CardOrder& order, std::uint64_t budget, int threads,
              ScratchFiles& files, Failure& failure, SortedFileWriter& out, CardSortResult& result,
              const DamagedCardNotice& damaged) {
  const std::uint64_t whole = std::max<std::uint64_t>(budget, 4 * kRecordBytes);
  RunSorter by_keys(files, order, whole, threads, failure);
  by_keys.leave_to_sink(whole / 2);
  read_cards(slots, slot, by_keys, failure, result, damaged);
  LastCopyFilter last(files, order, whole / 2, threads, failure, [&](const RunRecord& r) { return out.put(r.card); });
  bool ok = failure.ok() && by_keys.finish([&](const RunRecord& r) { return last.put(r); }) && last.finish();
  return ended(ok, failure, out, result);
}

}  // namespace

bool external_card_sort(FileSlotTable& slots, int slot, const CardOrder& order, std::uint64_t budget,
                        SortedFileWriter& out, CardSortResult& result, const DamagedCardNotice& damaged) {
  // The runs' arrays and the merge's buffers are large and come and go: each is mapped and
  // unmapped by itself, so that what one lets go is back with the system before the next one is
  // made and the sort's peak stays its budget (a heap would keep the holes between them).
  (void)mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // The new version's write buffer is held all through the sort: it comes out of the budget.
  budget -= std::min<std::uint64_t>(budget / 2, out.buffer_bytes());
  Failure failure;
  ScratchFiles files(slots.machine().disk(), drive_of(slots.at(slot::kTemp).name));
  const int threads = worker_threads(slots.machine().processor_count());
  if (order.descriptor()[SortKey::Update] == 0) {
    return one_sort(slots, slot, order, budget, threads, files, failure, out, result, damaged);
  }
  const CardOrder dup(kDuplicateTestOrder);
  // Half of the budget for each of the two sorts, which overlap while the first one's last merge
  // feeds the second.
  const std::uint64_t half = std::max<std::uint64_t>(budget / 2, 2 * kRecordBytes);

  RunSorter by_card(files, dup, half, threads, failure);
  RunSorter by_keys(files, order, half, threads, failure);

  read_cards(slots, slot, by_card, failure, result, damaged);

  // The copies of a card arrive together, the last one last: only that one goes on.
  std::optional<RunRecord> pending;
  bool ok = failure.ok() && by_card.finish([&](const RunRecord& r) {
    if (pending && !same_card(pending->card, r.card) && !by_keys.add(*pending)) return false;
    pending = r;
    return true;
  });
  if (ok && pending) ok = by_keys.add(*pending);
  ok = ok && by_keys.finish([&](const RunRecord& r) { return out.put(r.card); });

  return ended(ok, failure, out, result);
}

}  // namespace qs::cardstore

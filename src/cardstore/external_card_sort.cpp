#include "cardstore/external_card_sort.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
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
    const std::size_t per_card = sizeof(RunRecord) + sizeof(RunKey) * (threads_ > 1 ? 2 : 1);
    run_cards_ = static_cast<std::size_t>(std::max<std::uint64_t>(2, budget / per_card));
    // As many runs merged at once as buffers of 16 KB fit the budget, so that one merge pass
    // mostly does; the scratch-file writes keep buffers of a sixteenth of it.
    fan_in_ = static_cast<int>(std::clamp<std::uint64_t>(budget / (16 * 1024), 2, 64));
    buffer_bytes_ = static_cast<std::size_t>(std::max<std::uint64_t>(kRecordBytes, budget / 17));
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

  bool finish(const RecordSink& sink) {
    if (!failure_.ok()) return false;
    if (runs_.empty()) {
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
      if (!merge(group, [&](const RunRecord& r) { return w.put(r); })) return false;
      if (!w.close()) return false;
      runs_.push_back(w.handle());
    }
    std::vector<FileHandle> last = runs_;
    runs_.clear();
    return merge(last, sink);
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

  bool merge(const std::vector<FileHandle>& names, const RecordSink& sink) {
    // The budget shared among the runs of this merge and its output.
    const auto reader_bytes = static_cast<std::size_t>(
        std::max<std::uint64_t>(kRecordBytes, budget_ / (names.size() + 1)));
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
  int threads_ = 1;
  std::vector<RunRecord> run_;
  std::vector<RunKey> keys_;
  std::vector<FileHandle> runs_;
};

std::string drive_of(const std::string& name) {
  return name.size() >= 2 && name[1] == ':' ? name.substr(0, 2) : std::string();
}

}  // namespace

bool external_card_sort(FileSlotTable& slots, int slot, const CardOrder& order, std::uint64_t budget,
                        SortedFileWriter& out, CardSortResult& result, const DamagedCardNotice& damaged) {
  Failure failure;
  ScratchFiles files(slots.machine().disk(), drive_of(slots.at(slot::kTemp).name));
  const CardOrder dup(kDuplicateTestOrder);
  // Half of the budget for each of the two sorts, which overlap while the first one's last merge
  // feeds the second.
  const std::uint64_t half = std::max<std::uint64_t>(budget / 2, 2 * kRecordBytes);

  const int threads = worker_threads(slots.machine().processor_count());
  RunSorter by_card(files, dup, half, threads, failure);
  RunSorter by_keys(files, order, half, threads, failure);

  // Read the file, each card tagged with its place.
  {
    auto block = std::make_unique<BlockBuffer>();
    BorrowedSlot borrowed(slots, slot);
    borrowed.set_buffer(*block);
    CardReader reader(slots, slot);
    RunRecord r;
    while (const CardRecord* c = reader.next()) {
      r.place = static_cast<std::uint32_t>(reader.taken() - 1);
      r.card = *c;
      if (damaged && card_damage(*c) != CardDamage::None) damaged(r.place, *c);
      if (!by_card.add(r)) break;
    }
    result.cards_read = reader.taken();
    if (reader.status().failed) {
      failure.set(reader.status().code == kNotCardFile ? CardSortStop::NotCardFile : CardSortStop::DiskError,
                  reader.status().code);
    }
  }

  // The copies of a card arrive together, the last one last: only that one goes on.
  std::optional<RunRecord> pending;
  bool ok = failure.ok() && by_card.finish([&](const RunRecord& r) {
    if (pending && !same_card(pending->card, r.card) && !by_keys.add(*pending)) return false;
    pending = r;
    return true;
  });
  if (ok && pending) ok = by_keys.add(*pending);
  ok = ok && by_keys.finish([&](const RunRecord& r) { return out.put(r.card); });

  if (!ok) {
    if (failure.ok()) failure.set(out.stop(), out.dos_code());
    result.stop = failure.stop;
    result.dos_code = failure.code;
    return false;
  }
  return true;
}

}  // namespace qs::cardstore

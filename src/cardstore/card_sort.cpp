#include "cardstore/card_sort.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "cardstore/card_block_codec.h"
#include "cardstore/card_compare.h"
#include "cardstore/card_sort_key.h"
#include "cardstore/external_card_sort.h"
#include "cardstore/large_buffer.h"
#include "cardstore/parallel_sort.h"
#include "cardstore/sorted_file_writer.h"

namespace qs::cardstore {
namespace {

// One card in the index the in-memory sort orders: the first twelve bytes of its key prefix and
// its place in the file, which also decides between cards that the keys do not tell apart. The
// duplicate search uses the same entries with the same-card hash in `hi`.
struct IndexEntry {
  std::uint64_t hi;
  std::uint32_t lo;
  std::uint32_t place;
};
static_assert(sizeof(IndexEntry) == 16, "the index costs 16 bytes a card");

// Runs body(begin, end) over [0, n) cut into one piece per thread.
template <class Body>
void for_pieces(std::size_t n, int threads, Body body) {
  run_side_by_side(threads, [&](int i) {
    std::size_t b = n * static_cast<std::size_t>(i) / static_cast<std::size_t>(threads);
    std::size_t e = n * static_cast<std::size_t>(i + 1) / static_cast<std::size_t>(threads);
    body(b, e);
  });
}

// Sorts `v` in place, a piece per thread side by side, and hands the entries to `sink` in order
// by merging the pieces as they are read, so that the sort needs no second array.
template <class Less, class Sink>
void sort_and_stream(std::vector<IndexEntry>& v, Less less, int threads, Sink sink) {
  const std::size_t n = v.size();
  const int pieces = n < 4096 ? 1 : std::max(1, threads);
  std::vector<std::size_t> at(static_cast<std::size_t>(pieces) + 1), end(static_cast<std::size_t>(pieces));
  for (int i = 0; i <= pieces; ++i) at[i] = n * static_cast<std::size_t>(i) / static_cast<std::size_t>(pieces);
  run_side_by_side(pieces, [&](int i) { std::sort(v.begin() + at[i], v.begin() + at[i + 1], less); });
  if (pieces == 1) {
    for (const IndexEntry& e : v) sink(e);
    return;
  }
  for (int i = 0; i < pieces; ++i) end[i] = at[i + 1];
  // A heap of the pieces by their front entries, the smallest on top.
  auto later = [&](int a, int b) { return less(v[at[b]], v[at[a]]); };
  std::vector<int> heap;
  for (int i = 0; i < pieces; ++i) {
    if (at[i] < end[i]) heap.push_back(i);
  }
  std::make_heap(heap.begin(), heap.end(), later);
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    int i = heap.back();
    sink(v[at[i]]);
    if (++at[i] < end[i]) {
      std::push_heap(heap.begin(), heap.end(), later);
    } else {
      heap.pop_back();
    }
  }
}

// Sorts `v` by `less` in pieces side by side, then merges the pieces side by side as well: the
// merge is cut into one range a thread at entries drawn from the pieces, each cut falling before
// every entry that `key_less` does not order before it, so that entries the keys do not tell
// apart (`less` only orders them by place) always fall in one range. Range r is handed, in
// order, to sink(r, entry) on its own thread; the ranges follow each other in `less` order.
// `less` must refine `key_less`.
template <class Less, class KeyLess, class Sink>
void sort_and_merge(std::vector<IndexEntry>& v, Less less, KeyLess key_less, int threads, Sink sink) {
  const std::size_t n = v.size();
  const int pieces = n < 4096 ? 1 : std::max(1, threads);
  std::vector<std::size_t> bound(static_cast<std::size_t>(pieces) + 1);
  for (int i = 0; i <= pieces; ++i) bound[i] = n * static_cast<std::size_t>(i) / static_cast<std::size_t>(pieces);
  run_side_by_side(pieces, [&](int i) { std::sort(v.begin() + bound[i], v.begin() + bound[i + 1], less); });
  if (pieces == 1) {
    for (const IndexEntry& e : v) sink(0, e);
    return;
  }
  // Cuts from a sample of every piece, spread evenly over the sample's order.
  const std::size_t per_piece = 64 * static_cast<std::size_t>(pieces);
  std::vector<IndexEntry> sample;
  for (int i = 0; i < pieces; ++i) {
    const std::size_t len = bound[i + 1] - bound[i];
    for (std::size_t k = 0; k < per_piece && len > 0; ++k) sample.push_back(v[bound[i] + k * len / per_piece]);
  }
  std::sort(sample.begin(), sample.end(), less);
  const int ranges = pieces;
  // cut[r][i]: where range r begins in piece i; range `ranges` is the pieces' ends.
  std::vector<std::vector<std::size_t>> cut(static_cast<std::size_t>(ranges) + 1,
                                            std::vector<std::size_t>(static_cast<std::size_t>(pieces)));
  for (int i = 0; i < pieces; ++i) {
    cut[0][i] = bound[i];
    cut[ranges][i] = bound[i + 1];
  }
  run_side_by_side(ranges - 1, [&](int k) {
    const IndexEntry& at = sample[sample.size() * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(ranges)];
    for (int i = 0; i < pieces; ++i) {
      cut[k + 1][i] = static_cast<std::size_t>(
          std::lower_bound(v.begin() + bound[i], v.begin() + bound[i + 1], at, key_less) - v.begin());
    }
  });
  run_side_by_side(ranges, [&](int r) {
    std::vector<std::size_t> front(cut[r]), end(cut[r + 1]);
    // A heap of the pieces by their front entries, the smallest on top.
    auto later = [&](int a, int b) { return less(v[front[b]], v[front[a]]); };
    std::vector<int> heap;
    for (int i = 0; i < pieces; ++i) {
      if (front[i] < end[i]) heap.push_back(i);
    }
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end(), later);
      const int i = heap.back();
      sink(r, v[front[i]]);
      if (++front[i] < end[i]) {
        std::push_heap(heap.begin(), heap.end(), later);
      } else {
        heap.pop_back();
      }
    }
  });
}

// Marks every card that has a same card later in the file.
template <class CardAt>
std::vector<std::uint8_t> find_earlier_copies(std::size_t n, CardAt card, int threads) {
  std::vector<std::uint8_t> dropped(n, 0);
  std::vector<IndexEntry> hashes(n);
  for_pieces(n, threads, [&](std::size_t b, std::size_t e) {
    for (std::size_t i = b; i < e; ++i) hashes[i] = {same_card_hash(card(i)), 0, static_cast<std::uint32_t>(i)};
  });
  // Within a group of equal hashes, walk from the last place back: a card that is the same card
  // as one kept already goes; the others are kept (a hash shared by different cards is rare).
  std::vector<std::uint32_t> group, kept;
  auto close_group = [&] {
    if (group.size() > 1) {
      kept.clear();
      for (std::size_t i = group.size(); i-- > 0;) {
        std::uint32_t p = group[i];
        bool copy = false;
        for (std::uint32_t k : kept) {
          if (same_card(card(p), card(k))) {
            copy = true;
            break;
          }
        }
        if (copy) dropped[p] = 1;
        else kept.push_back(p);
      }
    }
    group.clear();
  };
  std::uint64_t hash = 0;
  sort_and_stream(
      hashes, [](const IndexEntry& a, const IndexEntry& b) { return a.hi != b.hi ? a.hi < b.hi : a.place < b.place; },
      threads, [&](const IndexEntry& e) {
        if (!group.empty() && e.hi != hash) close_group();
        hash = e.hi;
        group.push_back(e.place);
      });
  close_group();
  return dropped;
}

// The order of a whole-file sort over n cards reached through card(i), i in file order.
template <class CardAt>
std::vector<std::uint32_t> survivors(std::size_t n, CardAt card, const SortDescriptor& order, int threads) {
  const int t = threads > 0 ? threads : 1;
  const CardOrder ord(order);
  const SortPrefixBuilder prefixes(ord);
  // Copies of one card agree in every key but the date of last update. Unless the order uses that
  // date, they end up side by side among the cards the keys do not tell apart, in file order, and
  // are found there after the sort; otherwise they are found first, over the whole file.
  const bool by_update = order[SortKey::Update] != 0;

  std::vector<IndexEntry> index;
  if (by_update) {
    std::vector<std::uint8_t> dropped = find_earlier_copies(n, card, t);
    std::size_t keep = 0;
    for (std::uint8_t d : dropped) keep += d ? 0 : 1;
    index.reserve(keep);
    for (std::size_t i = 0; i < n; ++i) {
      if (!dropped[i]) index.push_back({0, 0, static_cast<std::uint32_t>(i)});
    }
    for_pieces(index.size(), t, [&](std::size_t b, std::size_t e) {
      for (std::size_t i = b; i < e; ++i) {
        SortPrefix p = prefixes.make(card(index[i].place));
        index[i].hi = p.hi;
        index[i].lo = static_cast<std::uint32_t>(p.lo >> 32);
      }
    });
  } else {
    index.resize(n);
    for_pieces(n, t, [&](std::size_t b, std::size_t e) {
      for (std::size_t i = b; i < e; ++i) {
        SortPrefix p = prefixes.make(card(i));
        index[i] = {p.hi, static_cast<std::uint32_t>(p.lo >> 32), static_cast<std::uint32_t>(i)};
      }
    });
  }
  auto same_prefix = [](const IndexEntry& a, const IndexEntry& b) { return a.hi == b.hi && a.lo == b.lo; };
  auto less = [&](const IndexEntry& a, const IndexEntry& b) {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    CompareResult r = compare_keys(card(a.place), card(b.place), ord);
    return r != CompareResult::Equal ? r == CompareResult::AFirst : a.place < b.place;
  };

  auto key_less = [&](const IndexEntry& a, const IndexEntry& b) {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    return compare_keys(card(a.place), card(b.place), ord) == CompareResult::AFirst;
  };

  // Each range of the merge keeps its cards apart; they are joined in order at the end.
  const int ranges = index.size() < 4096 ? 1 : t;
  std::vector<std::vector<std::uint32_t>> kept(static_cast<std::size_t>(ranges));
  auto joined = [&] {
    if (ranges == 1) return std::move(kept[0]);
    std::size_t total = 0;
    for (const auto& k : kept) total += k.size();
    std::vector<std::uint32_t> all;
    all.reserve(total);
    for (auto& k : kept) {
      all.insert(all.end(), k.begin(), k.end());
      std::vector<std::uint32_t>().swap(k);
    }
    return all;
  };
  if (by_update) {
    for (auto& k : kept) k.reserve(index.size() / static_cast<std::size_t>(ranges) + 1);
    sort_and_merge(index, less, key_less, t, [&](int r, const IndexEntry& e) { kept[r].push_back(e.place); });
    return joined();
  }

  // Runs of cards equal under the keys; within a run, a card with a same card after it goes.
  // A run never spans two ranges of the merge.
  struct Runs {
    std::vector<std::uint32_t>* keep;
    std::vector<std::uint32_t> run;
    std::vector<const CardRecord*> big;
    IndexEntry first{};
  };
  std::vector<Runs> runs(static_cast<std::size_t>(ranges));
  for (int r = 0; r < ranges; ++r) {
    runs[r].keep = &kept[r];
    kept[r].reserve(index.size() / static_cast<std::size_t>(ranges) + 1);
  }
  auto close_run = [&](Runs& at) {
    std::vector<std::uint32_t>& run = at.run;
    std::vector<std::uint32_t>& keep = *at.keep;
    if (run.size() == 1) {
      keep.push_back(run[0]);
    } else if (run.size() <= 16) {
      for (std::size_t a = 0; a < run.size(); ++a) {
        bool later = false;
        for (std::size_t b = a + 1; b < run.size() && !later; ++b) later = same_card(card(run[a]), card(run[b]));
        if (!later) keep.push_back(run[a]);
      }
    } else if (!run.empty()) {
      at.big.clear();
      for (std::uint32_t p : run) at.big.push_back(&card(p));
      std::vector<std::uint8_t> dropped =
          find_earlier_copies(at.big.size(), [&](std::size_t i) -> const CardRecord& { return *at.big[i]; },
                              run.size() > 50000 ? t : 1);
      for (std::size_t a = 0; a < run.size(); ++a) {
        if (!dropped[a]) keep.push_back(run[a]);
      }
    }
    run.clear();
  };
  sort_and_merge(index, less, key_less, t, [&](int r, const IndexEntry& e) {
    Runs& at = runs[r];
    if (!at.run.empty() && (!same_prefix(at.first, e) ||
                            compare_keys(card(at.first.place), card(e.place), ord) != CompareResult::Equal)) {
      close_run(at);
    }
    if (at.run.empty()) at.first = e;
    at.run.push_back(e.place);
  });
  for (Runs& at : runs) close_run(at);
  return joined();
}

// Tells `notice` the damaged cards of the n cards in file order, looked for side by side.
template <class CardAt>
void tell_damaged_cards(std::size_t n, CardAt card, int threads, const DamagedCardNotice& notice) {
  const int t = std::max(1, threads);
  std::vector<std::vector<std::uint32_t>> found(static_cast<std::size_t>(t));
  run_side_by_side(t, [&](int p) {
    const std::size_t b = n * static_cast<std::size_t>(p) / static_cast<std::size_t>(t);
    const std::size_t e = n * static_cast<std::size_t>(p + 1) / static_cast<std::size_t>(t);
    for (std::size_t i = b; i < e; ++i) {
      if (card_damage(card(i)) != CardDamage::None) found[static_cast<std::size_t>(p)].push_back(static_cast<std::uint32_t>(i));
    }
  });
  for (const auto& piece : found) {
    for (std::uint32_t i : piece) notice(i, card(i));
  }
}

// The damaged cards of a file in the usual layout, and each card the sort left out (not in
// `kept`) with the card of its kind that it kept.
template <class CardAt>
void note_what_was_seen(std::size_t n, CardAt card, const std::vector<std::uint32_t>& kept, int threads,
                        CardSortSeen& seen) {
  const int t = std::max(1, threads);
  std::vector<std::vector<CardSortSeen::Damaged>> damaged(static_cast<std::size_t>(t));
  run_side_by_side(t, [&](int p) {
    const std::size_t b = n * static_cast<std::size_t>(p) / static_cast<std::size_t>(t);
    const std::size_t e = n * static_cast<std::size_t>(p + 1) / static_cast<std::size_t>(t);
    for (std::size_t i = b; i < e; ++i) {
      if (card_damage(card(i)) != CardDamage::None) {
        damaged[static_cast<std::size_t>(p)].push_back(
            {i, i / kCardsPerBlock, static_cast<int>(i % kCardsPerBlock), card(i)});
      }
    }
  });
  for (auto& d : damaged) seen.damaged.insert(seen.damaged.end(), d.begin(), d.end());
  seen.filled = true;
  if (kept.size() >= n) return;
  // Every card left out has a same card later in the file, and the last of them is kept.
  std::vector<std::uint8_t> stays(n, 0);
  for (std::uint32_t k : kept) stays[k] = 1;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> left_out, kept_alike;
  for (std::size_t i = 0; i < n; ++i) {
    if (!stays[i]) left_out.emplace_back(same_card_hash(card(i)), static_cast<std::uint32_t>(i));
  }
  std::vector<std::uint64_t> hashes;
  hashes.reserve(left_out.size());
  for (const auto& d : left_out) hashes.push_back(d.first);
  std::sort(hashes.begin(), hashes.end());
  std::vector<std::vector<std::pair<std::uint64_t, std::uint32_t>>> alike(static_cast<std::size_t>(t));
  run_side_by_side(t, [&](int p) {
    const std::size_t b = n * static_cast<std::size_t>(p) / static_cast<std::size_t>(t);
    const std::size_t e = n * static_cast<std::size_t>(p + 1) / static_cast<std::size_t>(t);
    for (std::size_t i = b; i < e; ++i) {
      if (!stays[i]) continue;
      const std::uint64_t h = same_card_hash(card(i));
      if (std::binary_search(hashes.begin(), hashes.end(), h)) alike[static_cast<std::size_t>(p)].emplace_back(h, i);
    }
  });
  for (auto& a : alike) kept_alike.insert(kept_alike.end(), a.begin(), a.end());
  std::sort(kept_alike.begin(), kept_alike.end());
  for (const auto& [h, i] : left_out) {
    auto k = std::lower_bound(kept_alike.begin(), kept_alike.end(), std::make_pair(h, std::uint32_t{0}));
    while (k != kept_alike.end() && k->first == h && !same_card(card(i), card(k->second))) ++k;
    if (k == kept_alike.end() || k->first != h) continue;  // cannot be: the sort kept one of them
    seen.dropped.push_back({i, card(i), k->second, card(k->second)});
  }
}

// Whether the data area of a file of `length` bytes lies in the usual layout, read a block
// count at a time; the file is left at its first block. kNotCardFile when it does not.
DosStatus check_usual_layout(Disk& disk, FileHandle h, std::uint64_t length) {
  std::uint64_t at = kHeaderSize, pos = 0;
  int previous = -1;
  // Where the disk maps, the counts are read where they lie (only their pages are brought in),
  // not by a seek and a read of two bytes for every block.
  const std::uint8_t* mapped = nullptr;
  if (length > kHeaderSize && disk.map_private(h, 0, static_cast<std::size_t>(length), mapped)) {
    std::span<const std::uint8_t> area(mapped + kHeaderSize, static_cast<std::size_t>(length - kHeaderSize));
    std::size_t off = 0;
    bool usual = true;
    for (;;) {
      BlockStep s = next_block(area.subspan(off), true);
      if (s.kind == BlockStep::End) break;
      if (s.kind != BlockStep::Block || layout_fault(previous, s.count) != BlockFault::None) {
        usual = false;
        break;
      }
      previous = s.count;
      off += s.size;
    }
    const bool intact = disk.map_intact(mapped, static_cast<std::size_t>(length));
    disk.unmap_private(mapped, static_cast<std::size_t>(length));
    if (intact) {
      if (!usual) return DosStatus::error(kNotCardFile);
      return disk.seek(h, static_cast<std::int64_t>(kHeaderSize), SeekFrom::Start, pos);
    }
    previous = -1;  // cut short meanwhile: read as it now is
  }
  while (at < length) {
    std::uint8_t word[2] = {};
    std::size_t got = 0;
    DosStatus st = disk.seek(h, static_cast<std::int64_t>(at), SeekFrom::Start, pos);
    if (st) st = disk.read(h, word, std::min<std::uint64_t>(2, length - at), got);
    if (!st) return st;
    BlockStep s = next_block(std::span<const std::uint8_t>(word, got), true);
    if (s.kind == BlockStep::Fault && s.fault == BlockFault::Truncated) s.kind = BlockStep::Block;  // the count alone was read
    if (s.kind != BlockStep::Block || at + s.size > length || layout_fault(previous, s.count) != BlockFault::None)
      return DosStatus::error(kNotCardFile);
    previous = s.count;
    at += s.size;
  }
  return disk.seek(h, static_cast<std::int64_t>(kHeaderSize), SeekFrom::Start, pos);
}

CardSortResult stopped(CardSortResult r, CardSortStop why, std::uint16_t code) {
  r.stop = why;
  r.dos_code = code;
  return r;
}

// The cards of a data area read whole into memory: where card i lies. A file in the usual
// layout (every block but the last full) is used as it lies; any other layout is first moved
// together into cards back to back, which needs the bytes writable.
class CardsInMemory {
 public:
  explicit CardsInMemory(std::span<const std::uint8_t> area) : base_(area.data()) {}

  // Walks the blocks; false on a damaged one.
  bool walk(std::span<const std::uint8_t> area) {
    std::size_t at = 0;
    for (;;) {
      BlockStep s = next_block(area.subspan(at), true);
      if (s.kind == BlockStep::End) break;
      if (s.kind != BlockStep::Block) return false;
      if (usual_ && (s.count == 0 || (at > 0 && last_count_ != kCardsPerBlock))) usual_ = false;
      blocks_.emplace_back(at, static_cast<std::size_t>(s.count));
      last_count_ = s.count;
      count_ += static_cast<std::size_t>(s.count);
      at += s.size;
    }
    return true;
  }
  // The cards are used where they lie.
  bool usual() const { return usual_; }
  // Moves the cards of an unusual layout together; `bytes` is the area walked, writable.
  void pack(std::uint8_t* bytes) {
    if (usual_) return;
    std::size_t to = 0;
    for (auto [offset, n] : blocks_) {
      std::memmove(bytes + to, bytes + offset + 2, kCardSize * n);
      to += kCardSize * n;
    }
    packed_ = true;
  }
  std::size_t count() const { return count_; }
  const CardRecord& operator()(std::size_t i) const {
    const std::uint8_t* p = packed_ ? base_ + kCardSize * i
                                    : base_ + (i / kCardsPerBlock) * kBlockBytes + 2 + (i % kCardsPerBlock) * kCardSize;
    return *reinterpret_cast<const CardRecord*>(p);
  }

 private:
  const std::uint8_t* base_;
  std::vector<std::pair<std::size_t, std::size_t>> blocks_;  // offset and count, for a move
  std::size_t count_ = 0;
  int last_count_ = 0;
  bool usual_ = true;
  bool packed_ = false;
};

// A file's bytes mapped through the disk, let go at the end of the sort.
class MappedFile {
 public:
  explicit MappedFile(Disk& disk) : disk_(disk) {}
  ~MappedFile() { disk_.unmap_private(at_, size_); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  bool map(FileHandle h, std::size_t n) {
    if (!disk_.map_private(h, 0, n, at_)) return false;
    size_ = n;
    return true;
  }
  void unmap() {
    disk_.unmap_private(at_, size_);
    at_ = nullptr;
    size_ = 0;
  }
  const std::uint8_t* at() const { return at_; }
  bool intact() const { return disk_.map_intact(at_, size_); }

 private:
  Disk& disk_;
  const std::uint8_t* at_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

std::uint64_t default_sort_budget(Machine& m) {
  if (auto v = m.setting("QUILLSET_SORT_MEMORY")) {
    std::uint64_t bytes = 0;
    auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), bytes);
    if (ec == std::errc() && p == v->data() + v->size() && bytes > 0) return bytes;
  }
  return m.physical_memory() / 4;
}

std::vector<std::uint32_t> sorted_survivors(std::span<const CardRecord* const> cards, const SortDescriptor& order,
                                            int threads) {
  return survivors(cards.size(), [&](std::size_t i) -> const CardRecord& { return *cards[i]; }, order, threads);
}

CardSortResult sort_card_file(FileSlotTable& slots, int slot, const SortDescriptor& order,
                              const CardSortOptions& options) {
  CardSortResult result;
  Disk& disk = slots.machine().disk();

  CardFileHeader header = slots.header;
  header.set_descriptor(order);
  // A kind byte of 0 marked a descriptor not to be trusted; after the sort it is.
  if (header.kind() == 0) header.set_kind(kKindOther);

  std::uint32_t length = 0;
  DosStatus st = slots.file_length(slot, length);  // positions the file at its first block
  if (!st) {
    slots.close_quietly(slot);
    return stopped(result, CardSortStop::DiskError, st.code);
  }
  const std::uint64_t data = length > kHeaderSize ? length - kHeaderSize : 0;
  const std::uint64_t budget = options.memory_budget > 0 ? options.memory_budget : default_sort_budget(slots.machine());

  SortedFileWriter out(slots, slot);
  if (options.progress) out.set_progress(options.progress);

  // The whole data area in memory: the file's own pages where the disk can map them (the file
  // is in the page cache after a copy or a save, and reading it into fresh memory would cost as
  // much as the sort), else read at once into a buffer; without the memory for it, through
  // scratch files.
  std::optional<LargeBuffer> bytes;
  MappedFile mapped(disk);
  std::optional<CardsInMemory> cards;
  if (data <= budget && data > 0) {
    // A file in the usual layout is sorted where it lies; another is read and moved together.
    ui::WorkScope wait(slots.notices(), ui::StoreNotices::Work::Wait);
    if (mapped.map(slots.at(slot).handle, static_cast<std::size_t>(length))) {
      std::span<const std::uint8_t> area(mapped.at() + kHeaderSize, static_cast<std::size_t>(data));
      cards.emplace(area);
      if (!cards->walk(area)) {
        slots.close_quietly(slot);
        return stopped(result, CardSortStop::NotCardFile, kNotCardFile);
      }
      if (!cards->usual()) {
        if (options.usual_layout_only) {
          slots.close_quietly(slot);
          return stopped(result, CardSortStop::NotCardFile, kNotCardFile);
        }
        cards.reset();
        mapped.unmap();
      }
    }
  }
  if (data <= budget && !cards) {
    bytes.emplace(static_cast<std::size_t>(data));
    if (!bytes->ok()) bytes.reset();
  }
  if (!bytes && !cards) {
    result.external = true;
    if (options.usual_layout_only) {
      st = check_usual_layout(disk, slots.at(slot).handle, length);
      if (!st) {
        slots.close_quietly(slot);
        return stopped(result, st.code == kNotCardFile ? CardSortStop::NotCardFile : CardSortStop::DiskError, st.code);
      }
    }
    if (!out.open(header, data / kCardSize)) {
      slots.close_quietly(slot);
      return stopped(result, out.stop(), out.dos_code());
    }
    if (!external_card_sort(slots, slot, CardOrder(order), budget, out, result, options.damaged)) {
      slots.close_quietly(slot);
      return result;
    }
  } else {
    if (!cards) {
      ui::WorkScope wait(slots.notices(), ui::StoreNotices::Work::Wait);
      std::size_t got = 0;
      st = disk.read(slots.at(slot).handle, bytes->data(), static_cast<std::size_t>(data), got);
      if (!st) {
        slots.close_quietly(slot);
        return stopped(result, CardSortStop::DiskError, st.code);
      }
      if (got != data) {
        slots.close_quietly(slot);
        return stopped(result, CardSortStop::DiskError, doserr::kGeneralFailure);
      }
      std::span<std::uint8_t> area = bytes->bytes();
      cards.emplace(area);
      if (!cards->walk(area) || (options.usual_layout_only && !cards->usual())) {
        slots.close_quietly(slot);
        return stopped(result, CardSortStop::NotCardFile, kNotCardFile);
      }
      cards->pack(area.data());
    }
    result.cards_read = cards->count();
    const int threads =
        options.threads > 0 ? options.threads : sort_threads_for(cards->count(), slots.machine().processor_count());
    const CardsInMemory& in = *cards;
    std::vector<std::uint32_t> sorted = survivors(in.count(), in, order, threads);
    if (options.damaged) tell_damaged_cards(in.count(), in, threads, options.damaged);
    // What the sort saw of the cards is gathered beside the writing, from the same cards.
    struct Beside {
      std::thread thread;
      ~Beside() {
        if (thread.joinable()) thread.join();
      }
    } looking;
    if (options.seen && in.usual()) {
      looking.thread = std::thread(
          [&] { note_what_was_seen(in.count(), in, sorted, std::max(1, threads - 2), *options.seen); });
    }
    if (!out.open(header, sorted.size())) {
      slots.close_quietly(slot);
      return stopped(result, out.stop(), out.dos_code());
    }
    if (!out.put_all(sorted.size(), [&](std::size_t k) { return &in(sorted[k]); }, threads)) {
      slots.close_quietly(slot);
      return stopped(result, out.stop(), out.dos_code());
    }
  }

  // Cut short by another program while it was sorted: what lay past the new end was read as
  // zeros, and the new version made of them is not kept.
  if (!mapped.intact()) {
    slots.close_quietly(slot);
    return stopped(result, CardSortStop::FileCut, doserr::kGeneralFailure);
  }
  if (!out.finish_and_replace()) {
    slots.close_quietly(slot);
    return stopped(result, out.stop(), out.dos_code());
  }
  result.cards_written = out.written();
  return result;
}

}  // namespace qs::cardstore

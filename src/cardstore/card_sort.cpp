#include "cardstore/card_sort.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>

#include "cardstore/card_compare.h"
#include "cardstore/card_sort_key.h"
#include "cardstore/external_card_sort.h"
#include "cardstore/le_bytes.h"
#include "cardstore/parallel_sort.h"
#include "cardstore/sorted_file_writer.h"
#include "ui/indicators.h"

namespace qs::cardstore {
namespace {

// One card in the index the in-memory sort orders: its key prefix and its place in the file,
// which also decides between cards that the keys do not tell apart.
struct IndexEntry {
  SortPrefix prefix;
  std::uint32_t place;
};

// The duplicate hash of one card and its place.
struct HashEntry {
  std::uint64_t hash;
  std::uint32_t place;
};

// Runs body(begin, end) over [0, n) cut into one piece per thread.
template <class Body>
void for_pieces(std::size_t n, int threads, Body body) {
  run_side_by_side(threads, [&](int i) {
    std::size_t b = n * static_cast<std::size_t>(i) / static_cast<std::size_t>(threads);
    std::size_t e = n * static_cast<std::size_t>(i + 1) / static_cast<std::size_t>(threads);
    body(b, e);
  });
}

// Marks every card that has a same card later in the file.
std::vector<std::uint8_t> find_earlier_copies(std::span<const CardRecord* const> cards, int threads) {
  const std::size_t n = cards.size();
  std::vector<std::uint8_t> dropped(n, 0);
  std::vector<HashEntry> hashes(n);
  for_pieces(n, threads, [&](std::size_t b, std::size_t e) {
    for (std::size_t i = b; i < e; ++i) hashes[i] = {same_card_hash(*cards[i]), static_cast<std::uint32_t>(i)};
  });
  parallel_sort(hashes, [](const HashEntry& a, const HashEntry& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.place < b.place;
  }, threads);
  // Within a group of equal hashes, walk from the last place back: a card that is the same card
  // as one kept already goes; the others are kept (a hash shared by different cards is rare).
  std::vector<std::uint32_t> kept;
  for (std::size_t s = 0; s < n;) {
    std::size_t e = s + 1;
    while (e < n && hashes[e].hash == hashes[s].hash) ++e;
    if (e - s > 1) {
      kept.clear();
      for (std::size_t i = e; i-- > s;) {
        std::uint32_t p = hashes[i].place;
        bool copy = false;
        for (std::uint32_t k : kept) {
          if (same_card(*cards[p], *cards[k])) {
            copy = true;
            break;
          }
        }
        if (copy) dropped[p] = 1;
        else kept.push_back(p);
      }
    }
    s = e;
  }
  return dropped;
}

CardSortResult stopped(CardSortResult r, CardSortStop why, std::uint16_t code) {
  r.stop = why;
  r.dos_code = code;
  return r;
}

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
  const std::size_t n = cards.size();
  const int t = threads > 0 ? threads : 1;
  const CardOrder ord(order);
  const SortPrefixBuilder prefixes(ord);
  // Copies of one card agree in every key but the date of last update. Unless the order uses that
  // date, they end up side by side among the cards the keys do not tell apart, in file order, and
  // are found there after the sort; otherwise they are found first, over the whole file.
  const bool by_update = order[SortKey::Update] != 0;

  std::vector<std::uint32_t> keep;
  keep.reserve(n);
  if (by_update) {
    std::vector<std::uint8_t> dropped = find_earlier_copies(cards, t);
    for (std::size_t i = 0; i < n; ++i) {
      if (!dropped[i]) keep.push_back(static_cast<std::uint32_t>(i));
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) keep.push_back(static_cast<std::uint32_t>(i));
  }
  std::vector<IndexEntry> index(keep.size());
  for_pieces(keep.size(), t, [&](std::size_t b, std::size_t e) {
    for (std::size_t i = b; i < e; ++i) index[i] = {prefixes.make(*cards[keep[i]]), keep[i]};
  });
  parallel_sort(index, [&](const IndexEntry& a, const IndexEntry& b) {
    if (!(a.prefix == b.prefix)) return a.prefix < b.prefix;
    CompareResult r = compare_keys(*cards[a.place], *cards[b.place], ord);
    return r != CompareResult::Equal ? r == CompareResult::AFirst : a.place < b.place;
  }, t);
  keep.clear();
  if (by_update) {
    for (const IndexEntry& e : index) keep.push_back(e.place);
    return keep;
  }

  // Runs of cards equal under the keys; within a run, a card with a same card after it goes.
  std::vector<const CardRecord*> run;
  for (std::size_t i = 0; i < index.size();) {
    std::size_t j = i + 1;
    while (j < index.size() && index[j].prefix == index[i].prefix &&
           compare_keys(*cards[index[i].place], *cards[index[j].place], ord) == CompareResult::Equal) {
      ++j;
    }
    if (j - i == 1) {
      keep.push_back(index[i].place);
    } else if (j - i <= 16) {
      for (std::size_t a = i; a < j; ++a) {
        bool later = false;
        for (std::size_t b = a + 1; b < j && !later; ++b) later = same_card(*cards[index[a].place], *cards[index[b].place]);
        if (!later) keep.push_back(index[a].place);
      }
    } else {
      run.clear();
      for (std::size_t a = i; a < j; ++a) run.push_back(cards[index[a].place]);
      std::vector<std::uint8_t> dropped = find_earlier_copies(run, j - i > 50000 ? t : 1);
      for (std::size_t a = i; a < j; ++a) {
        if (!dropped[a - i]) keep.push_back(index[a].place);
      }
    }
    i = j;
  }
  return keep;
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
    slots.close(slot);
    return stopped(result, CardSortStop::DiskError, st.code);
  }
  const std::uint64_t data = length > kHeaderSize ? length - kHeaderSize : 0;
  const std::uint64_t budget = options.memory_budget > 0 ? options.memory_budget : default_sort_budget(slots.machine());

  SortedFileWriter out(slots);

  if (data > budget) {
    result.external = true;
    if (!out.open(header, data / kCardSize)) {
      slots.close(slot);
      return stopped(result, out.stop(), out.dos_code());
    }
    if (!external_card_sort(slots, slot, CardOrder(order), budget, out, result)) {
      slots.close(slot);
      return result;
    }
  } else {
    // The whole data area at once, then its blocks checked as the block reader checks them.
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(data > 0 ? data : 1);
    {
      ui::IndicatorScope wait(slots.screen(), ui::Indicator::Wait);
      std::size_t got = 0;
      st = disk.read(slots.at(slot).handle, bytes.get(), data, got);
      if (!st) {
        slots.close(slot);
        return stopped(result, CardSortStop::DiskError, st.code);
      }
      if (got != data) {
        slots.close(slot);
        return stopped(result, CardSortStop::DiskError, doserr::kGeneralFailure);
      }
    }
    std::vector<const CardRecord*> cards;
    cards.reserve(data / kCardSize);
    std::span<const std::uint8_t> area(bytes.get(), data);
    for (std::size_t at = 0; at < data;) {
      if (data - at < 2) {
        slots.close(slot);
        return stopped(result, CardSortStop::NotCardFile, kNotCardFile);
      }
      std::size_t n = get_u16(area, at);
      if (n > static_cast<std::size_t>(kCardsPerBlock) || data - at - 2 < kCardSize * n) {
        slots.close(slot);
        return stopped(result, CardSortStop::NotCardFile, kNotCardFile);
      }
      for (std::size_t i = 0; i < n; ++i) {
        cards.push_back(reinterpret_cast<const CardRecord*>(bytes.get() + at + 2 + kCardSize * i));
      }
      at += 2 + kCardSize * n;
    }
    result.cards_read = cards.size();

    const unsigned cores = slots.machine().processor_count();
    std::vector<std::uint32_t> sorted =
        sorted_survivors(cards, order, options.threads > 0 ? options.threads : sort_threads_for(cards.size(), cores));
    if (!out.open(header, sorted.size())) {
      slots.close(slot);
      return stopped(result, out.stop(), out.dos_code());
    }
    std::vector<const CardRecord*> in_order(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) in_order[i] = cards[sorted[i]];
    if (!out.put_all(in_order, options.threads > 0 ? options.threads : sort_threads_for(in_order.size(), cores))) {
      slots.close(slot);
      return stopped(result, out.stop(), out.dos_code());
    }
  }

  if (!out.finish_and_replace(slot)) {
    slots.close(slot);
    return stopped(result, out.stop(), out.dos_code());
  }
  result.cards_written = out.written();
  return result;
}

}  // namespace qs::cardstore

// Precomputed keys that let the whole-file sort decide most comparisons with two integer
// compares: a SortPrefix is the first sixteen bytes of a card's sort key under an order (ZIP code
// and telephone as their five bytes, dates and the Reference Nr big-endian, the first text key
// folded to capitals and padded with zeros), built so that two cards with different prefixes are
// in the same order as the full card comparison puts them; equal prefixes fall back to it. The
// same-card hash is equal for any two cards that are the same card (duplicate-test order), so
// duplicates are found by grouping equal hashes and confirming with the comparison. Used by the
// card sort (card_sort.h).
#pragma once

#include <cstdint>

#include "cardstore/card_compare.h"
#include "cardstore/card_record.h"

namespace qs::cardstore {

struct SortPrefix {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
  friend bool operator==(const SortPrefix&, const SortPrefix&) = default;
  friend bool operator<(const SortPrefix& a, const SortPrefix& b) {
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
  }
};

class SortPrefixBuilder {
 public:
  explicit SortPrefixBuilder(const CardOrder& order);
  SortPrefix make(const CardRecord& card) const;

 private:
  // The keys that go into the prefix, in priority order; a text key, when reached, fills the rest.
  SortKey keys_[kSortKeys]{};
  int count_ = 0;
};

std::uint64_t same_card_hash(const CardRecord& card);

}  // namespace qs::cardstore

// The card comparison: which of two cards comes first under a SortDescriptor. Keys are taken by
// priority; text keys compare byte by byte after folding 'a' to 'z' to capitals (nothing else is
// folded), the shorter string first when one is a prefix of the other; ZIP and telephone compare
// as five unsigned bytes, dates and the Reference Nr as unsigned 16-bit numbers. Cards equal in
// every key are told apart by their state bytes only when both are marked: a deletion comes
// before an insertion. Used by saving, sorting, extract and combine, and selection.
//
// A CardOrder is a descriptor compiled once into its list of keys, so that the comparison in
// the inner loops of sorting and merging does no searching.
#pragma once

#include <cstdint>

#include "cardstore/card_record.h"
#include "cardstore/sort_descriptor.h"

namespace qs::cardstore {

enum class CompareResult : std::int8_t { AFirst = -1, Equal = 0, BFirst = 1 };

class CardOrder {
 public:
  CardOrder() = default;
  explicit CardOrder(const SortDescriptor& d);
  const SortDescriptor& descriptor() const { return descriptor_; }
  int key_count() const { return count_; }
  SortKey key(int i) const { return keys_[i]; }

 private:
  SortDescriptor descriptor_{};
  SortKey keys_[kSortKeys]{};
  int count_ = 0;
};

CompareResult compare_cards(const CardRecord& a, const CardRecord& b, const CardOrder& order);
CompareResult compare_cards(const CardRecord& a, const CardRecord& b, const SortDescriptor& d);
// The keys alone, without the state-byte tie-break.
CompareResult compare_keys(const CardRecord& a, const CardRecord& b, const CardOrder& order);

// The same card: equal under the duplicate-test order (state bytes apart).
bool same_card(const CardRecord& a, const CardRecord& b);

}  // namespace qs::cardstore

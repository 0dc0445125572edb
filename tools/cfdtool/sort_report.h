// What a sort did to the cards of a file, told by the sort itself while it held the cards, or
// read back from the file as it was before the sort (its old version, still open): the damaged
// cards it carried through as they were, and every card it dropped as the same card
// (duplicate-test order) as one it kept, with that one. The sort keeps the last of the same
// cards in the file; the report names the others, so that a card's comments are never lost
// unseen. cfdtool sort makes it after a sort that succeeded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cardstore/card_record.h"
#include "cardstore/card_sort.h"
#include "platform/disk.h"

namespace qs::cfdtool {

struct DroppedCard {
  std::uint64_t number = 0;       // from 1, in the file before the sort
  cardstore::CardRecord card;
  std::uint64_t kept_number = 0;  // the same card the sort kept
  cardstore::CardRecord kept;
};

struct SortReport {
  std::vector<std::string> damaged;  // "card 12 (block 1, card 12): ..." for each damaged card
  std::vector<DroppedCard> dropped;  // in file order
  std::optional<std::string> problem;  // the old version could not be read back
};

// Reads the card file at `path` (as the disk takes it); `find_same` looks for the same cards
// too (only worth it when the sort dropped some).
SortReport examine_sort_input(Disk& disk, const std::string& path, bool find_same);

// The same report from what the sort saw of the cards while it held them (see CardSortSeen).
SortReport sort_report_of(const cardstore::CardSortSeen& seen);

// "card 3, Smith, Ann (12345-0000), dropped as the same card as card 7, Smith, Ann
// (12345-0000), which is kept; its comments: "Board member - keep"": one line of the report.
std::string describe_dropped(const DroppedCard& d);

}  // namespace qs::cfdtool

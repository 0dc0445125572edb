// The sort of a card file larger than the memory budget: sorted runs in scratch files, merged.
// The file's cards are read block by block, each card tagged with its place in the file, and cut
// into runs that fit the budget. Under an order without the date of last update one sort by the
// chosen keys and then by place does: copies of a card meet among the cards equal under the keys,
// where the last merge keeps only the last of them. Under one with that date a first sort orders
// the cards by the duplicate-test order and then by place, so that the copies of one card meet
// and only the last is kept, and a second sort orders the survivors by the chosen keys and then
// by place, which keeps cards equal under the keys in file order. Runs are merged a few at a time
// until one pass reaches the output. The scratch files (SORTnnnn.$$$) lie on TEMPFILE.CFD's
// drive and are removed whatever happens.
#pragma once

#include <cstdint>

#include "cardstore/card_compare.h"
#include "cardstore/card_sort.h"
#include "cardstore/file_slot.h"
#include "cardstore/sorted_file_writer.h"

namespace qs::cardstore {

// Reads the rest of `slot`'s file (open, after its header) and hands the sorted survivors to
// `out`, telling `damaged` (when set) each damaged card as it is read. Fills the stop, the DOS
// code and the counts of `result`; false when it stopped.
bool external_card_sort(FileSlotTable& slots, int slot, const CardOrder& order, std::uint64_t budget,
                        SortedFileWriter& out, CardSortResult& result, const DamagedCardNotice& damaged = {});

}  // namespace qs::cardstore

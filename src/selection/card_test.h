// The card test: whether one card meets the selection criteria. ZIP range first, then (unless
// the selection control is ALL ENTRIES) the telephone range, the Reference Nr range, the date
// range on each marked date field, and the field search on the chosen control fields in their
// normalised form. The selection engine of QSETLIST and the card editor's review both use it.
#pragma once

#include <cstdint>

#include "cardstore/card_record.h"
#include "selection/selection_criteria.h"

namespace qs::listops {

// Byte-by-byte unsigned comparison of two packed numbers (ZIP codes, telephone numbers).
int compare_packed(const std::uint8_t* a, const std::uint8_t* b);

// The card's ZIP code lies above the high bound: in a MASTER FILE every later card does too.
bool zip_above_high(const cardstore::CardRecord& card, const SelectionCriteria& c);

bool card_test(const cardstore::CardRecord& card, const SelectionCriteria& c);

}  // namespace qs::listops

// The models of the writers' changes (card_model.h), one for each kind of change, for the writer
// cases to attach: a file sorted, changes saved into the MASTER FILES or an other file, a file
// combined into others, the cards of a ZIP range extracted, cards made from a list of fields.
// Each works from the files the case laid out and what its keys ask for, never from a run.
#pragma once

#include <string>
#include <vector>

#include "card_model.h"

namespace qs::reliability {

// Today in the cases: 5 January 1988.
std::uint16_t model_today();

// The card file `name` sorted by the order, a same card kept once (the later); the header names
// the order, the kind stays.
ModelFiles sorted_model(const Snapshot& before, const std::string& name, const Order& order);

// The cards of `source` combined into the MASTER FILES, or into the other file `destination`:
// each takes the place of its same card or joins in its place by the order.
ModelFiles combined_into_master_files_model(const Snapshot& before, const std::string& source);
ModelFiles combined_model(const Snapshot& before, const std::string& source, const std::string& destination);

// The cards of the MASTER FILES (in their order, file after file) or of the other file `source`
// whose ZIP code lies in [low, high], as the new file `destination`: kind and order those of
// the source ('M' and the standard order for the MASTER FILES).
ModelFiles extracted_from_master_files_model(const Snapshot& before, const std::string& low, const std::string& high,
                                             const std::string& destination);
ModelFiles extracted_model(const Snapshot& before, const std::string& source, const std::string& low,
                           const std::string& high, const std::string& destination);

// The cards of the card file `source` exported through the shipped format and imported again
// through its import format as `destination`: an unsorted other file of the same cards in the
// same order (the two formats carry every field of a card).
ModelFiles imported_model(const Snapshot& before, const std::string& source, const std::string& destination);

// The pending changes saved into the MASTER FILES, or into the other file `target` (made, with
// the order given, when it was not there).
ModelFiles saved_into_master_files_model(const Snapshot& before, const std::vector<ModelCard>& changes);
ModelFiles saved_model(const Snapshot& before, const std::string& target, const Order& order_if_new,
                       const std::vector<ModelCard>& changes);

// The new cards ADD NEW DATA makes of the keys the cases type for card i (0, 1, ...): Reference
// Nr 1000 + i, last name "Newcomer<i>", first name "Pat", street "<i> Elm St", the form's City
// and ST, the ZIP code zips[i % zips.size()], all three dates today; each a CARD_INSERT.
std::vector<ModelCard> typed_new_cards(int count, const std::vector<std::string>& zips);

// The changes of a review that gives the first `changed` cards of `name` (in file order) the
// last name "Changed<i>" and deletes the `deleted` cards after them: for each change the new
// version (date of last update today) and a deletion copy of the old one.
std::vector<ModelCard> reviewed_changes(const Snapshot& before, const std::string& name, int changed, int deleted);

// The cards of a card file of the snapshot, in file order (none when it is not there).
std::vector<ModelCard> cards_of(const Snapshot& s, const std::string& name);
// The cards of the MASTER FILES, file after file.
std::vector<ModelCard> master_cards(const Snapshot& s);

}  // namespace qs::reliability

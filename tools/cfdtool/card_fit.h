// Fitting outside texts into a card: every text field is cut to the room the card editor gives
// it (title, last name 30; first name what the last name leaves of 30, middle what both leave;
// company and street 34; city 18, state what the city leaves of 20; comments what fields 2 to 8
// leave of 116), and the nine strings together to the 141-byte text area. Each cut is reported,
// so that an import never shortens a name silently. Used by the CSV and vCard imports.
#pragma once

#include <string>
#include <vector>

#include "cardstore/card_record.h"

namespace qs::cfdtool {

struct FieldCut {
  cardstore::CardField field;
  std::size_t kept;      // characters kept
  std::string dropped;   // what was cut off (code page 437)
};

// The column name a field has in cfdtool's CSV ("last_name", "address", ...).
const char* field_column_name(cardstore::CardField f);

// Cuts the texts in place and lists the cuts in field order.
std::vector<FieldCut> fit_card_text(cardstore::CardText& text);

// "last_name cut to 30 characters (dropped "xyz")", in UTF-8, the dropped text as the CSV and
// vCard writers would show it and never with a raw control byte.
std::string describe_cut(const FieldCut& cut);

}  // namespace qs::cfdtool

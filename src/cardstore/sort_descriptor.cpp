/*
 * Looks up a sort key's fixed screen label.
 */
#include "cardstore/sort_descriptor.h"

namespace qs::cardstore {

std::string_view sort_key_label(SortKey k) {
  // Must follow SortKey's order, as the key's value is the index: City is 2, "CITY ".
  static constexpr std::string_view kLabels[kSortKeys] = {
      "ZIPCODE ", "STATE ",   "CITY ",     "COMPANY ", "LAST NAME ", "TITLE ",  "FIRST NAME ",
      "MI ",      "ADDRESS ", "REF CODE ", "PHONE NRS", "DATE 1",    "DATE 2", "UPDATE"};
  return kLabels[static_cast<int>(k)];
}

}  // namespace qs::cardstore

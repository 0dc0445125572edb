// What every card an import makes must keep, whatever its input: the nine texts within their
// entry limits and the 141-byte text area, a Reference Nr of at most 9999, the stored state.
// The fuzz targets of the import conversions and of cfdtool's readers check it.
#pragma once

#include "cardstore/card_record.h"

namespace qs::fuzz {

inline bool card_within_limits(const qs::cardstore::CardRecord& c) {
  using qs::cardstore::CardField;
  const qs::cardstore::CardText t = qs::cardstore::unpack_text(c);
  if (t.packed_size() > qs::cardstore::kTextAreaSize) return false;
  auto n = [&](CardField f) { return t[f].size(); };
  if (n(CardField::Title) > 30 || n(CardField::LastName) + n(CardField::FirstName) + n(CardField::Middle) > 30 ||
      n(CardField::Company) > 34 || n(CardField::Street) > 34 || n(CardField::City) + n(CardField::State) > 20) {
    return false;
  }
  return c.ref_nr() <= 9999 && c.state() == 0;
}

}  // namespace qs::fuzz

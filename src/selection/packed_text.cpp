/*
 * Converts by way of a temporary CardRecord, so the card's own routines do the packing and the
 * bytes match those in a card. When text is refused, the caller's number keeps its old value.
 */
#include "selection/packed_text.h"

#include <algorithm>

#include "cardstore/card_record.h"

namespace qs::listops {

using cardstore::CardRecord;

std::string zip_text(const PackedNumber& z) {
  CardRecord c;
  std::copy(z.begin(), z.end(), c.zip().begin());
  return cardstore::zip_to_text(c);
}

bool zip_from_text(std::string_view t, PackedNumber& z) {
  CardRecord c;
  if (!cardstore::text_to_zip(t, c)) return false;
  std::copy(c.zip().begin(), c.zip().end(), z.begin());
  return true;
}

bool high_zip_from_text(std::string_view t, PackedNumber& z) {
  std::string d;
  for (char ch : t) {
    if (ch >= '0' && ch <= '9') d += ch;
  }
  // Only digits are counted: 12345 becomes 123459999, while 12345-6789 has nine and is converted
  // as typed.
  if (d.size() == 5) return zip_from_text(d + "9999", z);
  return zip_from_text(t, z);
}

std::string phone_text(const PackedNumber& p) {
  CardRecord c;
  std::copy(p.begin(), p.end(), c.phone().begin());
  return cardstore::phone_to_text(c);
}

bool phone_from_text(std::string_view t, PackedNumber& p) {
  CardRecord c;
  if (!cardstore::text_to_phone(t, c)) return false;
  std::copy(c.phone().begin(), c.phone().end(), p.begin());
  return true;
}

}  // namespace qs::listops

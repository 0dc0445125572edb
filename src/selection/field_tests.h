// The three tests a field search applies to one normalised card field: the field range on its
// first letter, the containment scan of the WILDCARD and EXACT MATCH, and the APPROXIMATE MATCH
// that forgives a wrong, missing, doubled or swapped letter. The card test runs them for QSETLIST's
// selection and the card editor's review alike.
#pragma once

#include <cstdint>
#include <string_view>

namespace qs::listops {

// The first character of f lies between first and last, inclusive. An empty field fails.
bool field_in_range(std::string_view f, char first, char last);

// Containment: f holds p, a pattern position marked in `wildcard` (bit i for position i)
// matching any character. After a mismatch the next attempt starts at the character after the
// mismatching one: a partial match is not retried from its second character.
bool field_contains(std::string_view f, std::string_view p, std::uint32_t wildcard);

// The approximate match: one walk from the first start position that does not collect three
// errors; f passes when its match count is above half of each length, rounded up.
bool field_approximate(std::string_view f, std::string_view p);

}  // namespace qs::listops

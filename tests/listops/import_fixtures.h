// Fixtures of the import tests: a format control file parsed from a string the way the import
// dialogue parses it (merge-code scan, then the syntax), a card built from a record written as
// a string, and the texts of a card by field.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cardstore/card_record.h"
#include "importexport/import_format.h"

namespace qs::listops::test {

inline std::span<const std::uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// False when the format is refused.
bool parse_format(std::string_view text, ImportLayout& layout);

// The card one record gives under a format (which must parse).
cardstore::CardRecord card_from(std::string_view format, std::string_view record, std::uint16_t today = 40000);

std::string text_of(const cardstore::CardRecord& card, cardstore::CardField f);

}  // namespace qs::listops::test

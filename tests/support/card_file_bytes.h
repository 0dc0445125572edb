// A card file as the bytes the suite writes (the header, then blocks of up to 200 cards each
// led by its count), for the tests that put card files on disk without the file slots.
#pragma once

#include <cstdint>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"

namespace qs::test {

std::vector<std::uint8_t> card_file_bytes(const std::vector<cardstore::CardRecord>& cards, std::uint8_t kind,
                                          const cardstore::SortDescriptor& d);

}  // namespace qs::test

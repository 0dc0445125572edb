// An independent reading of card files for the checks: the cards of a file as 160-byte strings,
// and whether the file is well formed (the header, then blocks of a count of at most 200 and that
// many cards, every block but the last full, nothing after the last). Kept apart from the store's
// own reader so that the checks do not share its faults.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "writer_case.h"

namespace qs::reliability {

// The cards, or nullopt when the bytes are not a well-formed card file. header_size: 32, or 64
// for the holding file.
std::optional<std::vector<std::string>> card_image(const Bytes& bytes, std::size_t header_size = 32);

// A card file of the header's first 32 bytes and the cards, in blocks of 200: the inverse of
// card_image.
Bytes card_file_image(const Bytes& header, const std::vector<std::string>& cards);

bool is_card_file_name(const std::string& name);

// Cards lost and doubled: `expected` against `actual`, as multisets.
struct CardTally {
  std::uint64_t lost = 0;
  std::uint64_t doubled = 0;
};
CardTally compare_cards(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

// All the cards of the card files of a snapshot (the journal left out), together.
std::vector<std::string> all_cards(const Snapshot& s, const std::string& journal);

}  // namespace qs::reliability

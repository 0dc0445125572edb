// Salvaging a damaged card file: every whole, sound card that can be found is handed on, in the
// file's order, and everything that could not be saved is said. The walk trusts the file's
// structure where it holds and guesses where it does not:
// - a block whose card count is 0 or above 200 is read as the block rule says it must be (200
//   cards, or what is left of the file for the last block);
// - where a block's count is too small (the cards run on where the next count should be), the
//   cards that follow are read as the rest of that block, up to 200; which reading holds is
//   decided by which one finds sound cards;
// - a last block cut short gives the cards that are there whole;
// - a damaged card (see cardstore::card_damage) is left out and named; one whose only fault is
//   its card state byte is saved with state 0.
// A header without the letters CFD is replaced by an unsorted one when the blocks after it look
// like a card file's; otherwise nothing is salvaged. cfdtool salvage uses it; fuzz_salvage too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"

namespace qs::cfdtool {

// Reads up to `size` bytes at `offset` into `into`; returns how many came (fewer only at the
// end of the file), or -1 on a read error.
using SalvageRead = std::function<long long(std::uint64_t offset, std::uint8_t* into, std::size_t size)>;

struct SalvageResult {
  bool card_file = false;              // something was recognised as a card file
  cardstore::CardFileHeader header{};  // the header the saved cards go under
  std::uint64_t saved = 0;
  std::uint64_t cards_left_out = 0;    // damaged cards, and cards a count said were there but are not
  std::uint64_t bytes_left_out = 0;    // bytes that held no whole card
  bool read_failed = false;
  bool stopped = false;                // put refused a card
  std::vector<std::string> lost;       // what could not be saved, in file order
  std::vector<std::string> repaired;   // what was read otherwise than the file said
};

// `put` takes each saved card with the header it goes under; false from it stops the walk (the
// copy could not be written).
using SalvagePut = std::function<bool(const cardstore::CardFileHeader& header, const cardstore::CardRecord& card)>;
SalvageResult salvage_cards(std::uint64_t file_size, const SalvageRead& read, const SalvagePut& put);

}  // namespace qs::cfdtool

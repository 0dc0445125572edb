/*
 * Builds a card file's bytes in memory: the header, then blocks of cards, each led by its count.
 */
#include "support/card_file_bytes.h"

#include <algorithm>

namespace qs::test {

std::vector<std::uint8_t> card_file_bytes(const std::vector<cardstore::CardRecord>& cards, std::uint8_t kind,
                                          const cardstore::SortDescriptor& d) {
  const cardstore::CardFileHeader h = cardstore::CardFileHeader::make(kind, d);
  std::vector<std::uint8_t> bytes(h.bytes.begin(), h.bytes.end());
  // The last block may be short and is not padded; no cards at all leave the header alone.
  for (std::size_t i = 0; i < cards.size(); i += cardstore::kCardsPerBlock) {
    const std::size_t n = std::min<std::size_t>(cardstore::kCardsPerBlock, cards.size() - i);
    // Low byte first: 20 cards give 14 00 in hex.
    bytes.push_back(static_cast<std::uint8_t>(n & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    for (std::size_t k = 0; k < n; ++k) bytes.insert(bytes.end(), cards[i + k].bytes.begin(), cards[i + k].bytes.end());
  }
  return bytes;
}

}  // namespace qs::test

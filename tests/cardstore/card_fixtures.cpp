/*
 * Builds card files as raw bytes and parses them back, so tests can judge the disk without relying
 * on the slots they exercise. Parsing takes the header, then walks the counted blocks to the end
 * of the file.
 */
#include "card_fixtures.h"

#include <gtest/gtest.h>

#include "vocabulary/le_bytes.h"
#include "support/card_file_bytes.h"

namespace qs::cardstore::test {

void write_card_file(const std::string& path, const std::vector<CardRecord>& cards, std::uint8_t kind,
                     const SortDescriptor& d) {
  qs::test::write_file(path, qs::test::card_file_bytes(cards, kind, d));
}

std::vector<CardRecord> read_card_file(const std::string& path, CardFileHeader* header) {
  std::vector<std::uint8_t> b = qs::test::read_file(path);
  std::vector<CardRecord> cards;
  EXPECT_GE(b.size(), kHeaderSize) << path;
  if (b.size() < kHeaderSize) return cards;
  if (header) std::copy_n(b.begin(), kHeaderSize, header->bytes.begin());
  std::size_t at = kHeaderSize;
  // Only the last block may hold fewer than 200 cards: counts 200, 200, 1 pass, but 1 followed by
  // any further block fails.
  bool last_was_short = false;
  while (at < b.size()) {
    EXPECT_FALSE(last_was_short) << path << ": a short block before the end";
    EXPECT_GE(b.size() - at, 2u) << path;
    // EXPECT records a failure and carries on, so this break and the one below keep the copying
    // inside the buffer; cards from earlier whole blocks are still returned.
    if (b.size() - at < 2) break;
    std::size_t n = get_u16(b, at);
    EXPECT_LE(n, 200u);
    EXPECT_GE(b.size() - at - 2, n * kCardSize) << path << ": block runs past the end";
    if (b.size() - at - 2 < n * kCardSize) break;
    at += 2;
    for (std::size_t k = 0; k < n; ++k, at += kCardSize) {
      CardRecord c;
      std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(at), kCardSize, c.bytes.begin());
      cards.push_back(c);
    }
    last_was_short = n < 200;
  }
  return cards;
}

std::vector<std::string> last_names(const std::vector<CardRecord>& cards) {
  std::vector<std::string> out;
  for (const auto& c : cards) out.emplace_back(field_text(c, CardField::LastName));
  return out;
}

}  // namespace qs::cardstore::test

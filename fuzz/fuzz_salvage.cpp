// Fuzzes cfdtool's salvage of a damaged card file: any bytes as the file. Never a read past the
// file, never a damaged card saved, never more cards than whole cards the file holds; and the
// cards saved, written as a card file again, salvage once more to the same cards with nothing
// lost and nothing read otherwise.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cardstore/card_file.h"
#include "cardstore/card_record.h"
#include "cfdtool/salvage.h"

using namespace qs::cfdtool;
using qs::cardstore::CardFileHeader;
using qs::cardstore::CardRecord;

namespace {

struct Salvaged {
  SalvageResult result;
  std::vector<CardRecord> cards;
  CardFileHeader header{};
};

Salvaged salvage_bytes(const std::uint8_t* data, std::size_t size) {
  Salvaged s;
  SalvageRead read = [&](std::uint64_t offset, std::uint8_t* into, std::size_t n) -> long long {
    if (offset > size) std::abort();  // asked past the end of the file
    const std::size_t got = std::min<std::size_t>(n, size - static_cast<std::size_t>(offset));
    std::memcpy(into, data + offset, got);
    return static_cast<long long>(got);
  };
  s.result = salvage_cards(size, read, [&](const CardFileHeader& h, const CardRecord& c) {
    s.header = h;
    s.cards.push_back(c);
    return true;
  });
  return s;
}

// Header and blocks of 200, the last one short.
std::vector<std::uint8_t> card_file(const CardFileHeader& h, const std::vector<CardRecord>& cards) {
  std::vector<std::uint8_t> b(h.bytes.begin(), h.bytes.end());
  for (std::size_t at = 0; at < cards.size(); at += qs::cardstore::kCardsPerBlock) {
    const std::size_t n = std::min<std::size_t>(qs::cardstore::kCardsPerBlock, cards.size() - at);
    b.push_back(static_cast<std::uint8_t>(n & 0xFF));
    b.push_back(static_cast<std::uint8_t>(n >> 8));
    for (std::size_t i = 0; i < n; ++i) b.insert(b.end(), cards[at + i].bytes.begin(), cards[at + i].bytes.end());
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Salvaged first = salvage_bytes(data, size);
  if (first.result.saved != first.cards.size()) std::abort();
  if (size < qs::cardstore::kHeaderSize && !first.cards.empty()) std::abort();
  if (!first.cards.empty() && first.cards.size() > (size - qs::cardstore::kHeaderSize) / qs::cardstore::kCardSize) std::abort();
  for (const CardRecord& c : first.cards) {
    if (qs::cardstore::card_damage(c) != qs::cardstore::CardDamage::None) std::abort();
  }
  if (first.cards.empty()) return 0;
  const std::vector<std::uint8_t> again = card_file(first.header, first.cards);
  const Salvaged second = salvage_bytes(again.data(), again.size());
  if (!second.result.lost.empty() || !second.result.repaired.empty() || second.cards != first.cards) std::abort();
  return 0;
}

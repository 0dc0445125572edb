/*
 * Reads and writes the block layout of card files and compares collections of cards. all_cards
 * picks a snapshot's card files by name and gathers what card_image reads from them; compare_cards
 * can then weigh two such lists whatever their order. Cards stay raw 160-byte strings, so two are
 * equal only if every byte is.
 */
#include "card_image.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace qs::reliability {

std::optional<std::vector<std::string>> card_image(const Bytes& b, std::size_t header_size) {
  if (b.size() < header_size || b[0] != 'C' || b[1] != 'F' || b[2] != 'D') return std::nullopt;
  std::vector<std::string> cards;
  std::size_t at = header_size;
  bool short_block_seen = false;
  while (at < b.size()) {
    // A short block must be the last, and a count needs two bytes, so a single byte left over is
    // an error too.
    if (short_block_seen || b.size() - at < 2) return std::nullopt;
    std::size_t n = b[at] | (b[at + 1] << 8);
    if (n == 0 || n > 200 || b.size() - at - 2 < n * 160) return std::nullopt;
    for (std::size_t i = 0; i < n; ++i)
      cards.emplace_back(reinterpret_cast<const char*>(b.data() + at + 2 + i * 160), 160);
    short_block_seen = n < 200;
    at += 2 + n * 160;
  }
  return cards;
}

Bytes card_file_image(const Bytes& header, const std::vector<std::string>& cards) {
  Bytes out(header.begin(), header.begin() + 32);
  // 450 cards give blocks of 200, 200 and 50; 400 give two full blocks and no empty one, which
  // card_image would reject.
  for (std::size_t i = 0; i < cards.size(); i += 200) {
    std::size_t n = std::min<std::size_t>(200, cards.size() - i);
    out.push_back(static_cast<std::uint8_t>(n & 0xFF));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    for (std::size_t k = i; k < i + n; ++k) out.insert(out.end(), cards[k].begin(), cards[k].end());
  }
  return out;
}

bool is_card_file_name(const std::string& name) {
  std::string u = name;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u.size() > 4 && u.substr(u.size() - 4) == ".CFD";
}

// The count ends as expected minus actual: three copies expected and one found make lost 2.
CardTally compare_cards(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  std::map<std::string, long> count;
  for (const auto& c : expected) ++count[c];
  for (const auto& c : actual) --count[c];
  CardTally t;
  for (const auto& [card, n] : count) {
    if (n > 0) t.lost += static_cast<std::uint64_t>(n);
    if (n < 0) t.doubled += static_cast<std::uint64_t>(-n);
  }
  return t;
}

std::vector<std::string> all_cards(const Snapshot& s, const std::string& journal) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : s) {
    if (name == journal || !bytes || !is_card_file_name(name)) continue;
    // A file that is not well formed adds no cards.
    if (auto cards = card_image(*bytes)) out.insert(out.end(), cards->begin(), cards->end());
  }
  return out;
}

}  // namespace qs::reliability

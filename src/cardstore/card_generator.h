// Synthetic cards for tests, benchmarks and demonstrations: plausible names, titles, companies,
// streets, cities and states, ZIP+4 codes spread over all ten first digits, telephones, dates
// and comments of varied length, with about one card in a hundred a near-duplicate of a recent
// one (the same card with other comments, another update date or other letter case, or a card
// one small change away). The same seed always gives the same cards. Used by the gencards tool.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cardstore/card_record.h"

namespace qs::cardstore {

class CardGenerator {
 public:
  explicit CardGenerator(std::uint64_t seed);
  // The next card (state byte 0).
  CardRecord next();

 private:
  std::uint64_t pick(std::uint64_t n);  // 0 .. n-1
  CardRecord fresh();
  CardRecord near_duplicate();

  std::mt19937_64 rng_;
  std::vector<CardRecord> recent_;
  std::size_t recent_at_ = 0;
};

// Writes `count` cards as the ten MASTER FILES in `dir` (each in the standard order, kind 'M',
// a same card kept once); or as one card file in generation order (kind 'S', unsorted). False
// with a message when a file cannot be written.
bool generate_master_files(const std::string& dir, std::uint64_t seed, std::uint64_t count, std::string& error);
bool generate_card_file(const std::string& path, std::uint64_t seed, std::uint64_t count, std::string& error);

}  // namespace qs::cardstore

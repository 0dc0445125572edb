#include "tourny/pairing.h"

#include <numeric>
#include <utility>

namespace qs::tourny {

std::vector<Round> round_robin(int n, bool double_round) {
  const int p_half = half_count(n);
  const int slot_count = 2 * p_half;
  const int rounds_per_pass = slot_count - 1;
  const bool odd = n % 2 != 0;
  const int d = double_round ? 1 : 0;

  std::vector<Round> rounds;
  rounds.reserve(static_cast<std::size_t>(rounds_per_pass * (d + 1)));
  std::vector<int> slot(static_cast<std::size_t>(slot_count) + 1);  // slot[1..2P]

  for (int pass = 0; pass <= d; ++pass) {
    // Every pass starts from slot i holding contestant i.
    std::iota(slot.begin(), slot.end(), 0);
    for (int r = 1; r <= rounds_per_pass; ++r) {
      Round round;
      round.number = rounds_per_pass * pass + r;
      round.pass = pass;
      round.last_of_pass = r == rounds_per_pass;
      for (int i = 1; i <= p_half; ++i) {
        if (odd && i == 1) {
          round.bye = slot[1];
          continue;
        }
        Pair pair{slot[static_cast<std::size_t>(i)], slot[static_cast<std::size_t>(slot_count + 1 - i)]};
        // The contestant in the fixed slot changes sides after round P.
        if (i == 1 && r > p_half) std::swap(pair.first, pair.second);
        // A single round robin writes its pass reversed; a double one reverses its second pass.
        if (pass == d) std::swap(pair.first, pair.second);
        round.pairs.push_back(pair);
      }
      rounds.push_back(std::move(round));
      if (r < rounds_per_pass) {
        const int first = slot[1];
        for (int k = 1; k <= slot_count - 2; ++k) slot[static_cast<std::size_t>(k)] = slot[static_cast<std::size_t>(k) + 1];
        slot[static_cast<std::size_t>(slot_count - 1)] = first;
      }
    }
  }
  return rounds;
}

}  // namespace qs::tourny

// The round-robin pairing of the tournament scheduler: which contestants meet in each round,
// in which order each pair is written, and who has the bye. The slot table holds contestant
// numbers 1 to 2P (P the half count); for an odd count the last slot names nobody and whoever
// meets it has the bye. The last slot stays put while the others rotate one place per round.
// The schedule layout walks the rounds this produces; the tests check it against worked examples.
#pragma once

#include <vector>

namespace qs::tourny {

inline constexpr int kMinContestants = 4;
inline constexpr int kMaxContestants = 99;

struct Pair {
  int first = 0;   // written first: the visitors
  int second = 0;
  friend bool operator==(const Pair&, const Pair&) = default;
};

struct Round {
  int number = 0;           // as printed: a second pass numbers on from 2P
  int pass = 0;             // 0, or 1 in a double round robin
  bool last_of_pass = false;
  std::vector<Pair> pairs;  // in slot order, the bye's pair left out
  int bye = 0;              // the contestant with the bye, 0 for an even count
};

// Half count P = floor((n + 1) / 2): 2P is n rounded up to an even number.
constexpr int half_count(int n) { return (n + 1) / 2; }

// Every round of a single (double_round false) or double round robin for n contestants.
std::vector<Round> round_robin(int n, bool double_round);

}  // namespace qs::tourny

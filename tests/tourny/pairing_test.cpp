/*
 * Checks round_robin against written-out schedules for 4 and 5 contestants, including the order of
 * rounds and pairs and the side each contestant takes, then checks general rules over the full
 * range of counts.
 */
#include "tourny/pairing.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace qs::tourny {
namespace {

struct ExpectedRound {
  int number;
  std::vector<Pair> pairs;
  // 0 when nobody sits out.
  int bye;
};

struct Example {
  int n;
  bool double_round;
  std::vector<ExpectedRound> rounds;
};

TEST(Pairing, WorkedExamples) {
  // In the double schedule for 4, rounds 4 to 6 equal the single schedule, and rounds 1 to 3 hold
  // the same pairs with sides swapped.
  const Example examples[] = {
      {4, false, {{1, {{4, 1}, {3, 2}}, 0}, {2, {{4, 2}, {1, 3}}, 0}, {3, {{3, 4}, {2, 1}}, 0}}},
      {5,
       false,
       {{1, {{5, 2}, {4, 3}}, 1},
        {2, {{1, 3}, {5, 4}}, 2},
        {3, {{2, 4}, {1, 5}}, 3},
        {4, {{3, 5}, {2, 1}}, 4},
        {5, {{4, 1}, {3, 2}}, 5}}},
      {4,
       true,
       {{1, {{1, 4}, {2, 3}}, 0},
        {2, {{2, 4}, {3, 1}}, 0},
        {3, {{4, 3}, {1, 2}}, 0},
        {4, {{4, 1}, {3, 2}}, 0},
        {5, {{4, 2}, {1, 3}}, 0},
        {6, {{3, 4}, {2, 1}}, 0}}},
  };
  for (const auto& ex : examples) {
    const auto rounds = round_robin(ex.n, ex.double_round);
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same r.
    ASSERT_EQ(rounds.size(), ex.rounds.size()) << ex.n;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
      SCOPED_TRACE("n=" + std::to_string(ex.n) + " round " + std::to_string(r + 1));
      EXPECT_EQ(rounds[r].number, ex.rounds[r].number);
      EXPECT_EQ(rounds[r].pairs, ex.rounds[r].pairs);
      EXPECT_EQ(rounds[r].bye, ex.rounds[r].bye);
    }
  }
}

// Every count from 4 to 99, single and double: each pair meets once per pass, the second
// meeting reverses the first, and with an odd count contestant k has the bye in round k.
TEST(Pairing, EveryPairOncePerPassForAllCounts) {
  for (int n = kMinContestants; n <= kMaxContestants; ++n) {
    for (bool dbl : {false, true}) {
      SCOPED_TRACE("n=" + std::to_string(n) + (dbl ? " double" : " single"));
      const auto rounds = round_robin(n, dbl);
      // 3 rounds for 4 contestants and 5 for 5, as in the worked examples.
      const int per_pass = 2 * half_count(n) - 1;
      ASSERT_EQ(static_cast<int>(rounds.size()), per_pass * (dbl ? 2 : 1));
      std::map<std::pair<int, int>, Pair> first_meeting;
      std::set<std::pair<int, int>> met[2];
      for (std::size_t idx = 0; idx < rounds.size(); ++idx) {
        const Round& r = rounds[idx];
        // Position within the pass, from 1: with 5 rounds per pass, idx 7 is round 3 of the second
        // pass, so the byes start over with contestant 1.
        const int in_pass = static_cast<int>(idx) % per_pass + 1;
        EXPECT_EQ(r.number, static_cast<int>(idx) + 1);
        EXPECT_EQ(r.last_of_pass, in_pass == per_pass);
        EXPECT_EQ(r.bye, n % 2 ? in_pass : 0);
        EXPECT_EQ(static_cast<int>(r.pairs.size()), n / 2);
        std::set<int> playing;
        for (const Pair& p : r.pairs) {
          ASSERT_GE(p.first, 1);
          ASSERT_LE(p.first, n);
          ASSERT_GE(p.second, 1);
          ASSERT_LE(p.second, n);
          // insert reports false for a contestant already playing in this round.
          EXPECT_TRUE(playing.insert(p.first).second);
          EXPECT_TRUE(playing.insert(p.second).second);
          // Sorting makes 4-1 and 1-4 the same key. minmax returns references into p, so key is
          // good only within this iteration; the containers store copies.
          auto key = std::minmax(p.first, p.second);
          EXPECT_TRUE(met[r.pass].insert(key).second);
          if (r.pass == 0) {
            first_meeting[key] = p;
          } else {
            // Checking one side is enough: the key already fixes which two contestants meet.
            // First-pass rounds must come earlier in the list for this lookup to work.
            EXPECT_EQ(p.first, first_meeting[key].second);
          }
        }
      }
      // No pair repeats within a pass, so the full count proves none is missing: for 5, five
      // rounds of two pairs make 10 = 5 * 4 / 2.
      for (int pass = 0; pass < (dbl ? 2 : 1); ++pass)
        EXPECT_EQ(static_cast<int>(met[pass].size()), n * (n - 1) / 2);
    }
  }
}

}  // namespace
}  // namespace qs::tourny

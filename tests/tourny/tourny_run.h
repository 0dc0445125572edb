// Helpers of the scheduler's screen tests: a headless machine in a fresh directory, the keys of
// a whole run, and running the program until it ends or waits for a key the script lacks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vocabulary/chain_exit.h"
#include "platform/headless_machine.h"
#include "support/temp_dir.h"
#include "tourny/tourny.h"

namespace qs::tourny::test {

inline std::string contestant_name(int k) {
  static const char* const first[] = {"Ann", "Bob", "Cy", "Dee", "Eve"};
  return k <= 5 ? first[k - 1] : "Player " + std::to_string(k);
}

// The keys that enter names 1 to n (the list is ended by an empty entry below 99 names).
inline std::string name_keys(int n) {
  std::string keys;
  for (int k = 1; k <= n; ++k) keys += contestant_name(k) + "{ENTER}";
  if (n < 99) keys += "{ENTER}";
  return keys;
}

// From the title screen to the first key of the output: sites, names, the double question and
// the output letter.
inline std::string schedule_keys(int n, int sites, bool dbl, char output) {
  return "N" + std::to_string(sites) + "{ENTER}" + name_keys(n) + (dbl ? "Y" : "N") + "{ENTER}" + output + "{ENTER}";
}

struct TournyRun : ::testing::Test {
  qs::test::TempDir dir;
  HeadlessMachine m{dir.path()};

  // True when the program ended; false when it was left waiting for a key.
  bool run(std::string_view keys) {
    m.type(keys);
    try {
      run_tourny(m, 0);
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }
  // Row and column counted from 1, as the program's screens are described.
  std::string at(int row, int col, int len) const { return m.text_at(row - 1, col - 1, len); }
  std::uint8_t attr(int row, int col) const { return m.attr_at(row - 1, col - 1); }
  std::string line(int row) const {
    std::string s = m.row(row - 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

}  // namespace qs::tourny::test

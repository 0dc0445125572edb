// A headless machine that keeps a picture of the screen each time a key is handed to the
// program, so that a test can look at what was shown while the program waited (a message that
// is gone by the end, a prompt, the cursor).
#pragma once

#include <string>
#include <vector>

#include "platform/headless_machine.h"

namespace qs::test {

struct Snapshot {
  Key key;
  std::string screen;  // the whole screen, one line per row
  int cursor_row;
  int cursor_col;
  TextScreen cells;

  std::string text_at(int r, int c, int len) const { return cells.text(r, c, len); }
  std::uint8_t attr_at(int r, int c) const { return cells.at(r, c).attr; }
  std::string row(int r) const { return cells.row_text(r); }
};

class SnapshotMachine : public HeadlessMachine {
 public:
  using HeadlessMachine::HeadlessMachine;

  std::optional<Key> poll_key() override {
    auto k = HeadlessMachine::poll_key();
    if (k) snapshots.push_back({*k, dump(), screen().cursor_row(), screen().cursor_col(), screen()});
    return k;
  }
  // The snapshot taken when the n-th key (from 0) was read.
  const Snapshot& at_key(std::size_t n) const { return snapshots.at(n); }

  std::vector<Snapshot> snapshots;
};

}  // namespace qs::test

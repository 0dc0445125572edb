// A writer run to the end on a headless machine that watches it: every operation that changes
// the disk in order (with the bytes written before it), the files before and after, and for
// journaled writers the files as they stand at each key wait — what a user typing at that moment
// has been promised is kept — with the state the next start makes of each.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vocabulary/chain_exit.h"
#include "platform/disk.h"
#include "platform/headless_machine.h"
#include "sync_calls.h"
#include "writer_case.h"

namespace qs::reliability {

// The operations that change what is on the disk; a kill before one of them is a distinct state.
bool changes_disk(DiskOp op);

// A headless machine that calls a hook at every key wait and notes which of a set of texts the
// screen showed at any point.
class WatchingMachine : public HeadlessMachine {
 public:
  // A writer left waiting for keys is taken to have ended after a minute without one. A case
  // that prints gets the real printer (see WriterCase::prints).
  explicit WatchingMachine(const std::string& dir, const WriterCase* c = nullptr);
  ~WatchingMachine() override;
  std::function<void()> on_key_wait;
  std::vector<std::string> watch_for;
  std::set<std::string> seen;
  // While one of these texts stands in the help lines, keys are held back (for at most half a
  // minute): a user reads a failure message before typing on, so its timed wait runs out rather
  // than taking the script's next key, and the keys after it mean what they were typed for.
  std::vector<std::string> hold_keys_while;

  void present() override;
  std::optional<Key> poll_key() override;
  bool key_waiting() override;
  Printer& printer() override;

 private:
  std::unique_ptr<Printer> file_printer_;
  void look(bool whole_screen);
  bool holding_keys();
  bool holding_ = false;
  std::uint64_t held_since_us_ = 0;
  // What the first `rows` rows held when they were last read: a message's timed wait polls a
  // thousand times a second, and rows unchanged since need not be read again.
  struct Seen {
    std::vector<Cell> cells;
    int cols = 0;
  };
  // True when the first `rows` rows are as `last` holds them; else `last` takes them.
  bool unchanged(Seen& last, int rows);
  Seen looked_lines_, looked_screen_, held_lines_;
  bool held_lines_shown_ = false;
};

struct DiskStep {
  DiskOp op;
  std::string name;
  std::int64_t bytes_before = 0;  // bytes written before this operation
  std::int64_t write_size = 0;    // for a write: the bytes it wrote
  int checkpoint_before = 0;      // the last key-wait state before it
};

struct Reference {
  Snapshot old_version;
  Snapshot new_version;
  std::vector<DiskStep> steps;
  std::int64_t total_bytes = 0;
  // Journaled writers: the files at the start, at each key wait after the disk changed, and at
  // the end; and what the next start makes of each.
  std::vector<Snapshot> checkpoints;
  std::vector<Snapshot> after_next_start;
  // Every operation the writer asked of the disk, in order, with the last key-wait state before
  // each; and the fsync and rename calls that reached the system.
  std::vector<DiskEvent> operations;
  std::vector<int> operation_checkpoints;
  std::vector<SyncCall> sync_calls;
};

Reference run_reference(const WriterCase& c);

// The files a next start leaves when it begins from `files` (the set-up first, for whatever
// else the case lays out).
Snapshot next_start_from(const WriterCase& c, const Snapshot& files);

}  // namespace qs::reliability

/*
 * Runs a writer once to its end in a fresh directory and gathers what other runs can be held
 * against. The disk's injection hook logs operations and lets them all through, while the machine
 * calls its key-wait hook whenever the program asks for a key. The two hooks share the list of
 * steps: a key wait takes a snapshot only if the list has grown since the last one. Write sizes
 * and the states after a next start are worked out once the run is over.
 */
#include "reference_run.h"

#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/terminal_printer_port.h"

#include "support/temp_dir.h"

namespace qs::reliability {

// A DiskOp not listed here counts as harmless, and run_reference then leaves it out of the steps.
bool changes_disk(DiskOp op) {
  switch (op) {
    case DiskOp::Create:
    case DiskOp::Write:
    case DiskOp::Flush:
    case DiskOp::Remove:
    case DiskOp::Rename:
    case DiskOp::Truncate: return true;
    default: return false;
  }
}

namespace {

// The printer file PRINTER.PRN of the directory, written by the real printer through the
// terminal's own connection, which tells the disk's injection (as a write of PRINTER.PRN)
// before each write it makes.
class PrinterFileWithKillPoints : public PrinterPort {
 public:
  explicit PrinterFileWithKillPoints(FaultInjectingDisk& disk)
      : disk_(disk), file_("", [&disk] { return disk.current_directory(); }) {}
  bool open() override { return file_.open(); }
  std::size_t write(std::span<const std::uint8_t> bytes) override {
    DiskFaults& f = disk_.faults();
    // The hook comes before the write, so one that ends the process leaves these bytes out of the
    // printer file.
    int e = f.inject ? f.inject(DiskOp::Write, "PRINTER.PRN") : 0;
    if (f.record) f.recorded.push_back({DiskOp::Write, "PRINTER.PRN", e});
    return file_.write(bytes);
  }
  bool alive() override { return file_.alive(); }
  void close() override { file_.close(); }

 private:
  FaultInjectingDisk& disk_;
  TerminalPrinterPort file_;
};

}  // namespace

WatchingMachine::WatchingMachine(const std::string& dir, const WriterCase* c) : HeadlessMachine(dir) {
  set_idle_limit_seconds(60);
  if (c && c->prints)
    file_printer_ = std::make_unique<DevicePrinter>(std::make_unique<PrinterFileWithKillPoints>(disk()));
}

WatchingMachine::~WatchingMachine() = default;

Printer& WatchingMachine::printer() { return file_printer_ ? *file_printer_ : HeadlessMachine::printer(); }

// A change is reported once, since the new rows are stored at once; each user therefore keeps a
// Seen of its own. An empty Seen never matches, so the first call reports a change.
bool WatchingMachine::unchanged(Seen& last, int rows) {
  // The rows are one run of cells, two bytes each.
  static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>);
  const TextScreen& t = screen();
  const std::size_t n = static_cast<std::size_t>(rows * TextScreen::kMaxCols);
  const Cell* now = &t.at(0, 0);
  if (last.cols == t.cols() && last.cells.size() == n && std::memcmp(last.cells.data(), now, n * sizeof(Cell)) == 0)
    return true;
  last.cells.assign(now, now + n);
  last.cols = t.cols();
  return false;
}

void WatchingMachine::look(bool whole_screen) {
  if (watch_for.empty()) return;
  // A screen as it was when last looked at shows nothing new.
  if (unchanged(whole_screen ? looked_screen_ : looked_lines_, whole_screen ? TextScreen::kRows : 3)) return;
  // While a program waits, only the prompt and help lines, where messages stand, are looked at.
  std::string screen = whole_screen ? dump() : row(0) + "\n" + row(1) + "\n" + row(2);
  for (const auto& w : watch_for)
    if (screen.find(w) != std::string::npos) seen.insert(w);
}

void WatchingMachine::present() {
  HeadlessMachine::present();
  look(true);
}

// Counts from the moment a text appears: shown at 5 s, it holds keys until 35 s. After that
// holding_ stays true, so the clock cannot start again until the text has gone.
bool WatchingMachine::holding_keys() {
  if (hold_keys_while.empty()) return false;
  if (!unchanged(held_lines_, 3)) {
    const std::string lines = row(0) + "\n" + row(1) + "\n" + row(2);
    held_lines_shown_ = false;
    for (const auto& t : hold_keys_while) held_lines_shown_ = held_lines_shown_ || lines.find(t) != std::string::npos;
  }
  const bool shown = held_lines_shown_;
  if (!shown) {
    holding_ = false;
    return false;
  }
  if (!holding_) {
    holding_ = true;
    held_since_us_ = elapsed_microseconds();
  }
  return elapsed_microseconds() - held_since_us_ < 30'000'000;
}

std::optional<Key> WatchingMachine::poll_key() {
  look(false);
  if (on_key_wait) on_key_wait();
  if (holding_keys()) {
    sleep(std::chrono::microseconds(1000));
    return std::nullopt;
  }
  return HeadlessMachine::poll_key();
}

bool WatchingMachine::key_waiting() {
  look(false);
  if (on_key_wait) on_key_wait();
  // Agrees with poll_key, so a caller is not told of a key that it would then be refused.
  if (holding_keys()) return false;
  return HeadlessMachine::key_waiting();
}

namespace {

void run_caught(const WriterCase& c, HeadlessMachine& m) {
  try {
    c.run(m);
  } catch (const KeysExhausted&) {
  }
}

}  // namespace

Snapshot next_start_from(const WriterCase& c, const Snapshot& files) {
  test::TempDir dir;
  c.set_up(dir.path());
  restore_snapshot(dir.path(), files);
  c.next_start(dir.path());
  return take_snapshot(dir.path(), c);
}

Reference run_reference(const WriterCase& c) {
  Reference r;
  test::TempDir dir;
  c.set_up(dir.path());
  r.old_version = take_snapshot(dir.path(), c);

  WatchingMachine m(dir.path(), &c);
  constexpr std::int64_t kPlenty = std::numeric_limits<std::int64_t>::max() / 2;
  auto& faults = m.disk().faults();
  // The budget serves as a byte counter too large to run out: after 512 bytes it stands at kPlenty
  // - 512, and the next step gets bytes_before 512.
  faults.write_budget = kPlenty;
  std::size_t steps_at_checkpoint = 0;
  const bool journaled = !c.journal.empty();
  if (journaled) r.checkpoints.push_back(r.old_version);
  faults.inject = [&](DiskOp op, const std::string& name) {
    const int checkpoint = static_cast<int>(r.checkpoints.empty() ? 0 : r.checkpoints.size() - 1);
    // Noted before the filter below, so that reads and other harmless operations have their entry
    // too.
    r.operation_checkpoints.push_back(checkpoint);
    if (!changes_disk(op)) return 0;
    DiskStep s{op, name, kPlenty - *faults.write_budget, 0, checkpoint};
    r.steps.push_back(s);
    return 0;
  };
  if (journaled) {
    m.on_key_wait = [&] {
      // A waiting program polls many times; without this test each poll would add the same
      // snapshot again.
      if (r.steps.size() == steps_at_checkpoint) return;
      steps_at_checkpoint = r.steps.size();
      r.checkpoints.push_back(take_snapshot(dir.path(), c));
    };
  }
  faults.record = true;
  {
    SyncCallRecording calls;
    run_caught(c, m);
    r.sync_calls = calls.calls();
  }
  r.operations = std::move(faults.recorded);
  faults.record = false;
  // The hooks refer to locals that are destroyed before the machine, so they are taken off here.
  m.on_key_wait = nullptr;
  faults.inject = nullptr;
  r.total_bytes = kPlenty - *faults.write_budget;
  r.new_version = take_snapshot(dir.path(), c);
  // Catches changes made after the last key wait; otherwise the last checkpoint already holds the
  // final state.
  if (journaled && r.steps.size() != steps_at_checkpoint) r.checkpoints.push_back(r.new_version);

  // A write's size: up to the bytes written before the next write, or the end.
  for (std::size_t i = 0; i < r.steps.size(); ++i) {
    // The hook is not told a write's length, so it comes from the difference: writes at 0 and 512
    // with a total of 700 give 512 and 188.
    if (r.steps[i].op != DiskOp::Write) continue;
    std::int64_t next = r.total_bytes;
    for (std::size_t j = i + 1; j < r.steps.size(); ++j)
      if (r.steps[j].op == DiskOp::Write) {
        next = r.steps[j].bytes_before;
        break;
      }
    r.steps[i].write_size = next - r.steps[i].bytes_before;
  }
  // Entry i here belongs to checkpoint i. A case with a journal must set next_start, since calling
  // an empty std::function throws.
  if (journaled)
    for (const auto& cp : r.checkpoints) r.after_next_start.push_back(next_start_from(c, cp));
  return r;
}

}  // namespace qs::reliability

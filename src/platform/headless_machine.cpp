#include "platform/headless_machine.h"

#include <algorithm>
#include <filesystem>

#include "vocabulary/chain_exit.h"
#include "platform/child_process.h"
#include "platform/posix_system.h"

namespace qs {
namespace {

// A directory given relative to where the process stands is made absolute at once: the disk
// resolves every name against it, and the process may stand elsewhere later.
std::string absolute_dir(const std::string& dir) {
  if (dir.empty()) return dir;
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  return ec ? dir : p.lexically_normal().string();
}

std::string default_sysdir(const std::string& given) {
  if (!given.empty()) return absolute_dir(given);
  if (auto s = posix::environment("QUILLSET_SYSDIR")) return absolute_dir(*s);
  return "/nonexistent-system-directory";
}

// One round of a key wait: short enough for scripted pauses to end on time.
constexpr std::uint64_t kWaitRoundUs = 10000;
// The bell of a refused typed character, in the tone log.
constexpr unsigned kRefusedBellHz = 1174;
// A poll that finds no key lets this much time pass, as on the terminal.
constexpr std::uint64_t kEmptyPollUs = 1000;

}  // namespace

HeadlessMachine::HeadlessMachine(const std::string& data_dir, const std::string& system_dir)
    : real_disk_(absolute_dir(data_dir), default_sysdir(system_dir)),
      program_dir_(absolute_dir(data_dir)),
      physical_memory_(posix::physical_memory()),
      processors_(posix::processor_count()) {}

void HeadlessMachine::present() {
  ++presents_;
  notice_shown_ = too_small();
}

void HeadlessMachine::set_window_size(int cols, int rows) {
  window_cols_ = cols;
  window_rows_ = rows;
}

bool HeadlessMachine::too_small() const {
  if (display_.mode == video::kGraphics320) return false;
  return window_rows_ < TextScreen::kRows || window_cols_ < TextScreen::kMaxCols;
}

void HeadlessMachine::show_frame() {
  present();
  if (display_.frame_sink) display_.frame_sink(*this);
}

void HeadlessMachine::type(std::string_view script) {
  for (auto& e : parse_key_script(script)) events_.push_back(e);
}

void HeadlessMachine::push_key(Key k) { events_.push_back({KeyEvent::Kind::Press, k}); }

void HeadlessMachine::settle_waits() {
  while (!events_.empty()) {
    KeyEvent& e = events_.front();
    if (e.kind == KeyEvent::Kind::ToggleFlags) {
      kb_flags_ ^= e.flags;
      events_.pop_front();
    } else if (e.kind == KeyEvent::Kind::Refused) {
      // The terminal rings its bell for a character it cannot deliver.
      tones_.push_back({kRefusedBellHz, 0, ToneUse::Alert});
      events_.pop_front();
    } else if (e.kind == KeyEvent::Kind::Wait) {
      if (!waiting_) {
        waiting_ = true;
        wait_until_us_ = now_us_ + static_cast<std::uint64_t>(e.ticks * 1e6 / kTicksPerSecond);
      }
      if (now_us_ < wait_until_us_) return;
      waiting_ = false;
      events_.pop_front();
    } else {
      return;
    }
  }
}

bool HeadlessMachine::key_waiting() {
  settle_waits();
  // While the enlarge notice stands, keys wait: nothing is done blind.
  if (too_small()) return false;
  return !events_.empty() && events_.front().kind == KeyEvent::Kind::Press;
}

bool HeadlessMachine::take_break_key() {
  settle_waits();
  // Only the keys typed so far: those before the first wait still to come.
  auto end = std::find_if(events_.begin(), events_.end(), [](const KeyEvent& e) { return e.kind == KeyEvent::Kind::Wait; });
  auto is_break = [](const KeyEvent& e) { return e.kind == KeyEvent::Kind::Press && e.key.is_ordinary(keycode::kCtlC); };
  const bool found = std::find_if(events_.begin(), end, is_break) != end;
  if (found) events_.erase(std::remove_if(events_.begin(), end, is_break), end);
  return found;
}

std::optional<Key> HeadlessMachine::poll_key() {
  if (!key_waiting()) {
    advance(kEmptyPollUs);
    return std::nullopt;
  }
  Key k = events_.front().key;
  events_.pop_front();
  idle_since_key_us_ = 0;
  return k;
}

void HeadlessMachine::advance(std::uint64_t us) {
  now_us_ += us;
  // Held keys (a window too small) count as none: a test that never enlarges it ends too.
  if (events_.empty() || too_small()) {
    idle_since_key_us_ += us;
    if (idle_since_key_us_ > idle_limit_us_) {
      idle_since_key_us_ = 0;
      throw KeysExhausted();
    }
  }
}

void HeadlessMachine::deliver_printer_output() {
  // As on the terminal: a failed write stays in the printer's status for the next poll.
  (void)printer().flush();
}

void HeadlessMachine::sleep(std::chrono::microseconds length) {
  if (length.count() > 0) advance(static_cast<std::uint64_t>(length.count()));
}

bool HeadlessMachine::wait_key(SteadyTime deadline) {
  deliver_printer_output();
  for (;;) {
    if (key_waiting()) return true;
    SteadyTime t = now();
    if (t >= deadline) return false;
    auto left = static_cast<std::uint64_t>((deadline - t).count());
    advance(std::min(left, kWaitRoundUs));
  }
}

std::uint32_t HeadlessMachine::ticks() {
  auto t = start_ticks_ + static_cast<std::uint64_t>(static_cast<double>(now_us_) * kTicksPerSecond / 1e6);
  return static_cast<std::uint32_t>(t % kTicksPerDay);
}

void HeadlessMachine::set_ticks(std::uint32_t t) {
  // The time of day is set; the steady clock goes on as it was, as when a user sets the clock.
  std::uint64_t since = static_cast<std::uint64_t>(static_cast<double>(now_us_) * kTicksPerSecond / 1e6);
  start_ticks_ = (t + kTicksPerDay - since % kTicksPerDay) % kTicksPerDay;
}

DosDate HeadlessMachine::today() { return posix::today(setting("QUILLSET_TODAY")); }

void HeadlessMachine::tone(unsigned hertz, unsigned milliseconds, ToneUse use) {
  tones_.push_back({hertz, milliseconds, use});
  advance(std::uint64_t{milliseconds} * 1000);
}

std::size_t HeadlessMachine::count_tones(ToneUse use) const {
  std::size_t n = 0;
  for (const auto& t : tones_) n += t.use == use;
  return n;
}

std::optional<std::string> HeadlessMachine::setting(std::string_view name) {
  auto it = settings_.find(name);
  if (it == settings_.end()) return std::nullopt;
  return it->second;
}

bool HeadlessMachine::memory_available(std::size_t bytes) {
  return within_memory_limit(setting("QUILLSET_MEMORY_LIMIT"), bytes);
}

bool HeadlessMachine::program_file_exists(const std::string& path) { return posix::regular_file_exists(path); }

RunResult HeadlessMachine::run_program(const std::string& path, std::uint8_t chain_code) {
  if (program_hook_) return program_hook_(path, chain_code);
  // The keys of the script up to its first pause are the ones typed ahead.
  HandOver given{disk_.current_directory(), disk_.start_directory(), {}};
  for (const auto& e : events_) {
    if (e.kind != KeyEvent::Kind::Press || given.keys.size() == kTypeAheadKeys) break;
    given.keys.push_back(e.key);
  }
  ChildRun run = run_child_program(path, chain_code, given);
  if (run.handed_back) {
    // The child's directory is ours from now on; one that has gone since leaves ours as it was.
    if (!run.handed_back->directory.empty()) (void)disk_.change_directory(run.handed_back->directory);
    // The keys the child was given are its; what it did not use comes back to the front.
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(given.keys.size()));
    for (auto k = run.handed_back->keys.rbegin(); k != run.handed_back->keys.rend(); ++k) {
      events_.push_front({KeyEvent::Kind::Press, *k});
    }
  }
  return run.result;
}

std::string HeadlessMachine::dump() const {
  std::string out;
  for (int r = 0; r < TextScreen::kRows; ++r) {
    out += display_.text.row_text(r);
    out += '\n';
  }
  return out;
}

}  // namespace qs

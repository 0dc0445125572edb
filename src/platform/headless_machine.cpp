#include "platform/headless_machine.h"

#include "platform/chain_exit.h"

#include <cstdlib>

namespace qs {
namespace {

std::string default_sysdir(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* s = std::getenv("QUILLSET_SYSDIR")) return s;
  return "/nonexistent-system-directory";
}

}  // namespace

HeadlessMachine::HeadlessMachine(const std::string& data_dir, const std::string& system_dir)
    : real_disk_(data_dir, default_sysdir(system_dir)), program_dir_(data_dir) {}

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
  return !events_.empty() && events_.front().kind == KeyEvent::Kind::Press;
}

std::optional<Key> HeadlessMachine::poll_key() {
  if (!key_waiting()) {
    // A loop that polls without idling still lets time pass, so it cannot hang a test.
    advance(1000);
    return std::nullopt;
  }
  Key k = events_.front().key;
  events_.pop_front();
  idle_since_key_us_ = 0;
  return k;
}

void HeadlessMachine::advance(std::uint64_t us) {
  now_us_ += us;
  if (events_.empty()) {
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

void HeadlessMachine::idle(unsigned microseconds) {
  deliver_printer_output();
  advance(microseconds);
}

std::uint32_t HeadlessMachine::ticks() {
  auto t = start_ticks_ + static_cast<std::uint64_t>(static_cast<double>(now_us_) * kTicksPerSecond / 1e6);
  return static_cast<std::uint32_t>(t % kTicksPerDay);
}

void HeadlessMachine::set_ticks(std::uint32_t t) {
  start_ticks_ = t;
  now_us_ = 0;
  wait_until_us_ = 0;
  waiting_ = false;
}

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

RunResult HeadlessMachine::run_program(const std::string& path, std::uint8_t chain_code) {
  if (program_hook_) return program_hook_(path, chain_code);
  return Machine::run_program(path, chain_code);
}

std::string HeadlessMachine::dump() const {
  std::string out;
  for (int r = 0; r < TextScreen::kRows; ++r) {
    out += text_.row_text(r);
    out += '\n';
  }
  return out;
}

}  // namespace qs

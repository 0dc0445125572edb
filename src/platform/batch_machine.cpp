#include "platform/batch_machine.h"

#include "platform/pdf_output.h"
#include "platform/posix_system.h"
#include "platform/program_main.h"

namespace qs {

namespace {

// Drive A: as the suite's programs find it: QUILLSET_SYSDIR, else the share directory beside the
// bin directory this program runs from (the shipped LABELSHT.TXT is there).
std::string batch_system_dir() {
  if (auto s = posix::environment("QUILLSET_SYSDIR"); s && !s->empty()) return *s;
  const std::string bin = executable_directory(nullptr);
  const auto slash = bin.find_last_of('/');
  return (slash == std::string::npos ? std::string("..") : bin.substr(0, slash)) + "/share/quillset";
}

}  // namespace

BatchMachine::BatchMachine(const std::string& current_dir) : disk_(current_dir, batch_system_dir()) {
  std::optional<std::uint32_t> clock;
  if (auto s = setting("QUILLSET_CLOCK")) clock = parse_clock_time(*s);
  start_ticks_ = clock ? *clock : posix::local_ticks();
}

std::optional<Key> BatchMachine::poll_key() {
  // Without this step a loop that polls until a set time would never end.
  now_us_ += 1000;  // as on the other machines: a poll that finds nothing lets a moment pass
  return std::nullopt;
}

std::uint32_t BatchMachine::ticks() {
  auto elapsed = static_cast<std::uint64_t>(static_cast<double>(now_us_) * kTicksPerSecond / 1e6);
  return static_cast<std::uint32_t>((start_ticks_ + elapsed) % kTicksPerDay);
}

void BatchMachine::sleep(std::chrono::microseconds length) {
  // Zero and negative lengths are ignored, so the clock never runs backwards.
  if (length.count() > 0) now_us_ += length.count();
}

bool BatchMachine::wait_key(SteadyTime deadline) {
  // No key will ever come: the whole wait passes at once.
  if (deadline != kNoDeadline && deadline > now()) now_us_ = deadline.time_since_epoch().count();
  return false;
}

DosDate BatchMachine::today() { return posix::today(setting("QUILLSET_TODAY")); }

// Widened before the multiplication, so a long tone cannot overflow unsigned arithmetic.
void BatchMachine::tone(unsigned, unsigned milliseconds, ToneUse) { now_us_ += std::int64_t{milliseconds} * 1000; }

std::optional<std::string> BatchMachine::setting(std::string_view name) { return posix::environment(name); }

bool BatchMachine::memory_available(std::size_t bytes) {
  return within_memory_limit(setting("QUILLSET_MEMORY_LIMIT"), bytes);
}

std::uint64_t BatchMachine::physical_memory() { return posix::physical_memory(); }
unsigned BatchMachine::processor_count() { return posix::processor_count(); }

pdf::Paper BatchMachine::pdf_paper() {
  return system_paper([this](std::string_view name) { return setting(name); });
}

pdf::PrintOffset BatchMachine::pdf_offset(std::string* problem) {
  return pdf::choose_print_offset([this](std::string_view name) { return setting(name); }, problem);
}

bool BatchMachine::auto_line_feed_in(const std::string& directory) { return qs::auto_line_feed_in(disk_, directory); }

}  // namespace qs

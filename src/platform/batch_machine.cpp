#include "platform/batch_machine.h"

#include <cstdlib>

namespace qs {

BatchMachine::BatchMachine(const std::string& current_dir) : disk_(current_dir, current_dir) {}

std::uint32_t BatchMachine::ticks() {
  return static_cast<std::uint32_t>(static_cast<double>(now_us_) * kTicksPerSecond / 1e6) % kTicksPerDay;
}

std::optional<std::string> BatchMachine::setting(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

}  // namespace qs

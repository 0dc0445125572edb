// What the machine backends ask the operating system for beside the disk and the terminal:
// the local date and time of day, a steady clock, the environment, the machine's memory and
// cores, and whether a program file is there. The backends that run on the real system (the
// terminal, cfdtool's batch machine, and the headless machine where a test wants the real
// date) call these; no program does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace qs::posix {

DosDate local_date();
// Today: the date a QUILLSET_TODAY-style setting gives (YYYY-MM-DD), else the local date.
DosDate today(const std::optional<std::string>& setting);
// BIOS ticks since local midnight, now.
std::uint32_t local_ticks();
// Microseconds on the system's monotonic clock.
std::int64_t monotonic_microseconds();
std::optional<std::string> environment(std::string_view name);
std::uint64_t physical_memory();
unsigned processor_count();
bool regular_file_exists(const std::string& path);
// The process's real current directory.
std::string working_directory();

}  // namespace qs::posix

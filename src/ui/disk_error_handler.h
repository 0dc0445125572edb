// The handler for device-level disk errors (write protected, drive not ready, data, seek and
// sector errors, general failure). The machine's disk calls it in the middle of a file operation;
// it retries some errors silently, shows the others in the help lines with "ERR " in the status
// column, and lets the user retry with a key or give up. When it gives up, the interrupted
// operation fails with doserr::kFailOnCritical and the escape flag is set, so the caller breaks
// off what it was doing.
//
// Silent retries are counted across the whole run (Dialogue::retry_count), not per operation:
// only a message resets the count, to the user's decision (1 retry, 0 give up).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/disk.h"
#include "ui/dialogue.h"

namespace qs::ui {

// Sets the retry count to 0 and makes the handler the disk's critical-error handler for as long
// as the dialogue lives. Every program that works with files calls it at start.
void install_disk_error_handler(Dialogue& d);

// The message the handler shows for a code ("" for the codes it gives up on without a word).
std::string_view critical_error_message(std::uint8_t code);

// The handler itself, for one error code.
CriticalAnswer handle_critical_error(Dialogue& d, std::uint8_t code);

}  // namespace qs::ui

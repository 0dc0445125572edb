// Running programs on the real system, for the machine backends: a suite program as a child
// process with its chain code as argv[1] and the hand-over (hand_over.h) through a socket, and
// the outside menu program "return" started in place of the running one. The terminal and the
// headless machine run their children through here; no program forks or execs itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/hand_over.h"
#include "platform/machine.h"

namespace qs {

struct ChildRun {
  RunResult result;
  std::optional<HandOver> handed_back;  // nothing when the child gave none (not a suite
                                        // program, or it died)
};

// Starts `path` in `given.directory` with the chain code and the hand-over and waits for it.
ChildRun run_child_program(const std::string& path, std::uint8_t chain_code, const HandOver& given);

// Replaces this process with `command` run by /bin/sh in `directory`. Returns only when that
// cannot be done.
void exec_shell_command(const std::string& command, const std::string& directory);

}  // namespace qs

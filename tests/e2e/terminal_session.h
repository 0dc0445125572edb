// The end-to-end tests' terminal: the shared tmux session under a socket name of the end-to-end
// tests, and the build's programs to run in it.
#pragma once

#include <string>

#include "support/tmux_session.h"

namespace qs::e2e {

using qs::test::cells;
using qs::test::have_tmux;
using qs::test::shell_quoted;

class TerminalSession : public qs::test::TmuxSession {
 public:
  explicit TerminalSession(const std::string& name) : TmuxSession("e2e-" + name) {}
};

// The build's programs (the bin/ directory of the build).
inline std::string bin(const std::string& program) { return std::string(QUILLSET_BIN_DIR) + "/" + program; }

}  // namespace qs::e2e

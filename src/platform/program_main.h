// The shared main() of the suite's executables: answers --help and --version, reads the chain
// code (a program started by hand without one, or with anything but a number from 0 to 255,
// behaves as if it had received 0), builds the terminal machine, runs the program function and
// returns its chain code as the exit status.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace qs {

struct ProgramInfo {
  const char* name;         // the executable's name, e.g. "qsetcard"
  const char* summary;      // one line for --help
  const char* usage_extra;  // more lines for --help, or nullptr
  bool takes_chain_code = true;  // false for the launcher, which ignores its command line
};

using ProgramFunction = std::function<int(Machine& m, std::uint8_t chain_code)>;

// Parses a chain-code argument: a decimal number from 0 to 255, else 0.
std::uint8_t parse_chain_code(const char* arg);

// The directory holding the running executable.
std::string executable_directory(const char* argv0);

int program_main(int argc, char** argv, const ProgramInfo& info, const ProgramFunction& run);

// The environment settings every program understands: one list, which --help of every program
// (cfdtool's too) shows, and which the README's table and the man page are checked against.
struct MachineSetting {
  const char* name;  // as the user sets it ("QUILLSET_SOUND=off")
  const char* help;  // lines of at most 54 characters, joined by line feeds
};
const std::vector<MachineSetting>& machine_settings();
// The list as --help shows it.
const char* machine_settings_help();

}  // namespace qs

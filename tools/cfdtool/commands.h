// cfdtool's commands: dump, import, vcard out and in, check, sort and stat, with the usual
// conventions of a command-line program: --help and --version, results on standard output,
// warnings and problems on standard error, "-" for standard input, and the exit status 0 when
// all went well, 1 when a problem was found or a command failed, 2 for a usage error.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace qs::cfdtool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitProblem = 1;
inline constexpr int kExitUsage = 2;

// args without the program name; relative paths are taken from `cwd`.
int run_cfdtool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                const std::string& cwd);
// The same on a machine of the caller's (its disk, clock and settings): the reliability tests
// run the commands on a disk that fails or is killed under them.
int run_cfdtool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                const std::string& cwd, Machine& machine);

const char* cfdtool_usage();

}  // namespace qs::cfdtool

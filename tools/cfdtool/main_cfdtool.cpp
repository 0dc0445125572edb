// cfdtool: batch access to QUILLSET card files for scripts (see cfdtool --help).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cfdtool/commands.h"
#include "platform/scratch_names.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Ended by a signal, a run removes the scratch file it was writing: nothing is left behind.
  qs::remove_scratch_files_on_signals();
  std::vector<std::string> args(argv + 1, argv + argc);
  char buf[4096];
  std::string cwd = ::getcwd(buf, sizeof buf) ? buf : "/";
  int code = qs::cfdtool::run_cfdtool(args, std::cin, std::cout, std::cerr, cwd);
  std::cout.flush();
  if (!std::cout) {
    // A full disk or a closed pipe on standard output: the output is not whole.
    std::cerr << "cfdtool: error writing to standard output\n";
    return qs::cfdtool::kExitProblem;
  }
  return code;
}

/*
 * Chooses how the line feed switch runs: through program_main when standard input and output are
 * both terminals, otherwise on a BatchMachine in the current directory with its messages sent to
 * standard error.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "lfswitch/line_feed_switch.h"
#include "platform/batch_machine.h"
#include "platform/program_main.h"

int main(int argc, char** argv) {
  const qs::ProgramInfo info{"qsetnolf",
                             "Tells QUILLSET that the printer feeds a line by itself on carriage return:\n"
                             "sets the auto line feed byte of PRNPARAM.CFS in the current directory.",
                             "\nWithout a terminal (from a script) it works the same; its messages go to\n"
                             "standard error. The exit status is 1 when PRNPARAM.CFS could not be written.\n"};
  // A request for help or the version goes to program_main even without a terminal, so it does not
  // start the batch run below, which would set the byte.
  bool asks = false;
  for (int i = 1; i < argc; ++i) asks = asks || std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "--version") == 0;
  // The switch has no dialogue: with no terminal to show it, it runs all the same.
  if (!asks && (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))) {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) {
      std::perror("qsetnolf");
      return 1;
    }
    qs::BatchMachine m(cwd);
    return qs::lfswitch::run_qsetnolf_without_terminal(m, stderr);
  }
  return qs::program_main(argc, argv, info, qs::lfswitch::run_qsetnolf);
}

/*
 * Hands run_qsettitl to program_main and returns its result to the system.
 */
#include "panel/programs.h"
#include "platform/program_main.h"

int main(int argc, char** argv) {
  static const qs::ProgramInfo info{"qsettitl", "The QUILLSET title screen.", nullptr};
  return qs::program_main(argc, argv, info, qs::panel::run_qsettitl);
}

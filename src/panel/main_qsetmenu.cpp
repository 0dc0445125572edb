/*
 * Hands run_qsetmenu to program_main, whose result becomes the program's exit status.
 */
#include "panel/programs.h"
#include "platform/program_main.h"

int main(int argc, char** argv) {
  static const qs::ProgramInfo info{"qsetmenu", "The QUILLSET main panel: choose a function of the suite.", nullptr};
  return qs::program_main(argc, argv, info, qs::panel::run_qsetmenu);
}

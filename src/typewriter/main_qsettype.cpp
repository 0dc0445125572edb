/*
 * Starts the typewriter by handing its name, description and entry function to the shared program
 * start.
 */
#include "platform/program_main.h"
#include "typewriter/qsettype.h"

int main(int argc, char** argv) {
  static const qs::ProgramInfo info{"qsettype", "QUILLSET typewriter: letters and form letters with merge codes",
                                    nullptr};
  return qs::program_main(argc, argv, info, qs::typewriter::run_qsettype);
}

/*
 * Passes the command line, a fixed program description and run_qsetlist to program_main, whose
 * result becomes the exit status.
 */
#include "listops/qsetlist.h"
#include "platform/program_main.h"

int main(int argc, char** argv) {
  static const qs::ProgramInfo info{"qsetlist",
                                    "QUILLSET list operations: sorting, printing, extract/combine and import/export.",
                                    nullptr};
  return qs::program_main(argc, argv, info, qs::listops::run_qsetlist);
}

/*
 * Passes the program's name, description and run function to the shared program_main, whose result
 * becomes the exit status.
 */
#include "cardeditor/qsetcard.h"
#include "platform/program_main.h"

int main(int argc, char** argv) {
  static const qs::ProgramInfo info{"qsetcard",
                                    "The QUILLSET card editor: add new cards, review and change the cards of a file.",
                                    nullptr};
  return qs::program_main(argc, argv, info, qs::cardeditor::run_qsetcard);
}

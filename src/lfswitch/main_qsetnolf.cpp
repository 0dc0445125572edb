#include "lfswitch/line_feed_switch.h"
#include "platform/program_main.h"

int main(int argc, char** argv) {
  const qs::ProgramInfo info{"qsetnolf",
                             "Tells QUILLSET that the printer feeds a line by itself on carriage return:\n"
                             "sets the auto line feed byte of PRNPARAM.CFS in the current directory.",
                             nullptr};
  return qs::program_main(argc, argv, info, qs::lfswitch::run_qsetnolf);
}

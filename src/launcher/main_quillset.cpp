/*
 * Passes the program's name, its help texts and a function that runs the launcher to program_main;
 * the byte that function receives is dropped, so the launcher's code starts at 0.
 */
#include "launcher/launcher.h"
#include "platform/program_main.h"

int main(int argc, char** argv) {
  static const qs::ProgramInfo info{
      "quillset",
      "QUILLSET, the mailing-list suite: runs the title, the main panel and the program of each\n"
      "function chosen there. Start it in the directory that holds your mailing lists; the\n"
      "suite's programs are taken from the directory quillset itself is in.",
      "\nExit status: 0 when the suite ends as it should, 1 after a fatal message.\n",
      false};
  // The launcher's own command line is not looked at.
  return qs::program_main(argc, argv, info, [](qs::Machine& m, std::uint8_t) { return qs::launcher::run_quillset(m); });
}

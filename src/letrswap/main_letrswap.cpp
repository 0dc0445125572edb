/*
 * Hands the game's name, help text and entry function run_letrswap to the shared program start-up,
 * and returns its result as the exit status.
 */
#include "letrswap/letrswap.h"
#include "platform/program_main.h"

int main(int argc, char** argv) {
  static const qs::ProgramInfo info{
      "letrswap", "LETTER SWAP: slide the scrambled letters into words, then solve the riddle.",
      "\nKeys: 1 or 2 choose a puzzle; the arrow keys slide the letters; PgUp, PgDn, Home and End\n"
      "turn the pages; Esc goes back to the title screen, and from there to the menu.\n"};
  return qs::program_main(argc, argv, info, qs::letrswap::run_letrswap);
}

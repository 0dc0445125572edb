/*
 * Hands the scheduler's run function, its name and its descriptive texts to program_main, whose
 * result becomes the exit status.
 */
#include "platform/program_main.h"
#include "tourny/tourny.h"

int main(int argc, char** argv) {
  const qs::ProgramInfo info{"tourny", "Round-robin tournament schedules for 4 to 99 contestants on 1 to 7 sites.",
                             "The schedule goes to the screen, the printer or the file tourny.sch.\n"};
  return qs::program_main(argc, argv, info, qs::tourny::run_tourny);
}

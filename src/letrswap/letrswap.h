// LETRSWAP, the letter puzzle game: a title screen offering two puzzles, and for each puzzle
// four word pages and an answer page on which letters are slid along crossing strips of cells
// until the words and then the riddle's answer stand in the rows. Escape on the title screen
// hands over to the outside menu program "RETURN". Runs on the machine's 40 x 25 colour text
// screen; links nothing but the machine.
#pragma once

#include <cstdint>

#include "letrswap/board.h"
#include "platform/machine.h"

namespace qs::letrswap {

// Everything the game keeps while it runs.
struct Game {
  explicit Game(Machine& machine) : m(machine) {}
  Machine& m;
  int puzzle = 1;
  int page = 1;
  bool solved = false;
  Board board;
};

// The tune of a solved puzzle.
inline constexpr const char* kSolvedTune =
    "O2L8CEFGP8L8EL4GP32 O3L8CEFGP8L8EL4GP32 O4L8CEFGP8L8EL4GP32";

// The title screen; returns the puzzle chosen (1 or 2), or 0 for Escape.
int title_screen(Game& g);
// One puzzle from its start until Escape.
void play_puzzle(Game& g, int number);
// The next key, waiting for it.
Key wait_key(Machine& m);

int run_letrswap(Machine& m, std::uint8_t chain_code);

}  // namespace qs::letrswap

/*
 * Holds the fixed puzzles and help texts as compile-time tables and hands out references to them;
 * a puzzle or page number out of range gets the first entry.
 */
#include "letrswap/puzzles.h"

namespace qs::letrswap {
namespace {

constexpr std::string_view kEmptyLine = "                  ";

// A record's cell and its target are separate: the cells supply letters in mixed order, the
// targets read the answer. In puzzle 1, solving the words as MOVE, SOME, PHONE and DATA puts M, E,
// M, O, D in the marked cells, while the targets spell MODEM. Records past the answer length are
// fillers.
constexpr Puzzle kPuzzle[kPuzzles] = {
    {{"EMVO  ", "SEMO  ", "EPHON ", "TDAA  "},
     5,
     {{{1, 1, 'M'}, {1, 4, 'O'}, {2, 3, 'D'}, {3, 3, 'E'}, {4, 1, 'M'}, {0, 0, ' '}, {0, 0, ' '}}},
     {"A   communications", "device, or what to", "do with lawns that", "are too long.     ", kEmptyLine}},
    {{"KLOC  ", "RDWO  ", "GUSNI ", "TERNE "},
     7,
     {{{1, 1, 'C'}, {1, 2, 'O'}, {1, 3, 'N'}, {2, 2, 'S'}, {3, 2, 'O'}, {4, 2, 'L'}, {4, 4, 'E'}}},
     {"A  computer's main", "input  device,  or", "something    found", "on  the  shoes  of", "prison inmates.   "}},
};

constexpr std::array<std::string_view, kHelpLines> kHelp[4] = {
    {"Shift  all of  the", "scrambled  letters", "in  the   vertical", "column  to  form a", "simple word in the",
     "horizontal row.   "},
    {kEmptyLine, "Move the  new word", "all the way to the", "left of the row.  ", kEmptyLine, kEmptyLine},
    {kEmptyLine, "The  letters  that", "end  up  above the", "arrows   will   be", "moved    to    the",
     "puzzle screen.    "},
    {kEmptyLine, "To win,  unmix the", "letters   on   the", "next   screen  and", "answer the  puzzle",
     "shown there.      "},
};

// A short line would leave the end of the previous page's text on the screen, as the help area is
// overwritten without clearing.
constexpr bool all_lines_fit() {
  for (const auto& p : kPuzzle) {
    for (auto line : p.clue)
      if (line.size() != kHelpWidth) return false;
    for (auto w : p.words)
      if (w.size() != 6) return false;
  }
  for (const auto& h : kHelp)
    for (auto line : h)
      if (line.size() != kHelpWidth) return false;
  return kAnswerPageHeading.size() == kHelpWidth;
}
static_assert(all_lines_fit(), "every help and clue line is 18 characters, every stored word 6");

}  // namespace

const Puzzle& puzzle(int number) { return kPuzzle[number == 2 ? 1 : 0]; }

const std::array<std::string_view, kHelpLines>& word_page_help(int page) {
  return kHelp[page >= 1 && page <= 4 ? page - 1 : 0];
}

}  // namespace qs::letrswap

// The playing board of the letter puzzle: five pages (four word pages and the answer page),
// each with a column and a row of eight cells that cross at their cells 7, the slides that move
// letters along a strip, the letters collected from the word rows onto the answer page, and the
// win test. Pure data and rules; the puzzle screen draws it and feeds it the keys.
#pragma once

#include <array>
#include <cstdint>

#include "letrswap/puzzles.h"

namespace qs::letrswap {

inline constexpr std::uint8_t kEmptyCell = ' ';
inline constexpr int kAnswerPage = 5;
inline constexpr int kCrossing = 7;

// Cells 1 to 8; cells 0 and 9 lie beyond the ends and are always empty.
struct Strip {
  std::array<std::uint8_t, 10> cell;
  Strip() { cell.fill(kEmptyCell); }
};

struct Page {
  Strip column;  // cell 1 at the top
  Strip row;     // cell 1 at the left
};

enum class Slide { Up, Down, Left, Right };

struct Board {
  std::array<Page, 6> pages;                // 1 to 5 used
  std::array<std::uint8_t, 8> collected{};  // answer letters 1 to L
  int answer_length = 5;
};

// Every cell of every page empty, then the words and the answer indexes laid out.
void load_puzzle(Board& b, const Puzzle& p);

// One pass of a slide over a strip of the page; the crossing cell is copied to the other strip.
void slide(Page& page, Slide s);

// The letters at the marked row positions of the word pages ('?' where a cell is empty).
void collect_letters(Board& b, const Puzzle& p);

// The character a cell of the page shows: on the answer page an index shows its collected
// letter; everything else shows itself.
std::uint8_t shown_char(const Board& b, int page, std::uint8_t content);

// Whether the answer row reads the answer in its cells 1 to L.
bool answer_complete(const Board& b, const Puzzle& p);

}  // namespace qs::letrswap

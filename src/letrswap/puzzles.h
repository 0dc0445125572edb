// The two built-in puzzles of the letter puzzle game: for each, the four scrambled words as
// stored (letters followed by blanks, the column shows them from the bottom up), the answer
// length and answer records, and the five clue lines of the answer page; and the help texts
// of the five pages. Read by the board (loading a puzzle) and the puzzle screen.
#pragma once

#include <array>
#include <string_view>

namespace qs::letrswap {

// Which row cell of which word page feeds one letter of the answer, and the letter it must be.
struct AnswerRecord {
  int word;      // 1 to 4
  int position;  // row cell 1 to 8
  char target;   // the answer's letter
};

struct Puzzle {
  std::array<std::string_view, 4> words;  // six characters each
  int answer_length;                      // L: 5 or 7
  std::array<AnswerRecord, 7> records;    // 1 to L used
  std::array<std::string_view, 5> clue;   // 18 characters each
};

inline constexpr int kPuzzles = 2;
// Puzzle 1 or 2.
const Puzzle& puzzle(int number);

inline constexpr int kHelpLines = 6;
inline constexpr int kHelpWidth = 18;
// The help text of a word page (1 to 4); the answer page shows "Puzzle:" and the clue instead.
const std::array<std::string_view, kHelpLines>& word_page_help(int page);
inline constexpr std::string_view kAnswerPageHeading = "Puzzle:           ";

}  // namespace qs::letrswap

/*
 * Keeps the state of a sliding-letter puzzle: four word pages and an answer page, each with a
 * column and a row that share one crossing cell. slide() moves the tiles, collect_letters() reads
 * letters off the word pages' rows, and answer_complete() checks the answer row against them.
 * Collecting must therefore come after the slides it is to reflect.
 */
#include "letrswap/board.h"

namespace qs::letrswap {

void load_puzzle(Board& b, const Puzzle& p) {
  b = Board{};
  b.answer_length = p.answer_length;
  for (int w = 1; w <= 4; ++w) {
    // The first stored character goes to cell 6, the next to cell 5, and so on up to cell 1.
    auto word = p.words[static_cast<std::size_t>(w - 1)];
    for (int i = 0; i < 6; ++i) b.pages[static_cast<std::size_t>(w)].column.cell[static_cast<std::size_t>(6 - i)] = static_cast<std::uint8_t>(word[static_cast<std::size_t>(i)]);
  }
  Page& answer = b.pages[kAnswerPage];
  int top = p.answer_length > 6 ? 8 : 6;
  // The answer's tiles are numbers, not letters: length 5 fills cells 2 to 6, length 8 cells 1 to
  // 8.
  for (int k = 1; k <= p.answer_length; ++k) answer.column.cell[static_cast<std::size_t>(top - p.answer_length + k)] = static_cast<std::uint8_t>(k);
  answer.row.cell[kCrossing] = answer.column.cell[kCrossing];
}

// Moves the tiles behind the first gap one cell and leaves those before it. With cells 1 to 6
// full, Down shifts them to 2 to 7, while Up changes nothing.
void slide(Page& page, Slide s) {
  bool on_column = s == Slide::Up || s == Slide::Down;
  Strip& strip = on_column ? page.column : page.row;
  auto& c = strip.cell;
  if (s == Slide::Up || s == Slide::Left) {
    for (std::size_t i = 1; i <= 8; ++i) {
      if (c[i] == kEmptyCell) {
        c[i] = c[i + 1];
        c[i + 1] = kEmptyCell;
      }
    }
  } else {
    for (std::size_t i = 8; i >= 1; --i) {
      if (c[i] == kEmptyCell) {
        c[i] = c[i - 1];
        c[i - 1] = kEmptyCell;
      }
    }
  }
  c[0] = c[9] = kEmptyCell;
  Strip& other = on_column ? page.row : page.column;
  // Both strips must agree on the shared cell, or the next slide the other way would move an
  // outdated tile.
  other.cell[kCrossing] = c[kCrossing];
}

void collect_letters(Board& b, const Puzzle& p) {
  for (int k = 1; k <= p.answer_length; ++k) {
    const AnswerRecord& r = p.records[static_cast<std::size_t>(k - 1)];
    std::uint8_t ch = b.pages[static_cast<std::size_t>(r.word)].row.cell[static_cast<std::size_t>(r.position)];
    b.collected[static_cast<std::size_t>(k)] = ch == kEmptyCell ? '?' : ch;
  }
}

std::uint8_t shown_char(const Board& b, int page, std::uint8_t content) {
  if (page == kAnswerPage && content >= 1 && content <= b.answer_length) return b.collected[content];
  return content;
}

bool answer_complete(const Board& b, const Puzzle& p) {
  const Strip& row = b.pages[kAnswerPage].row;
  for (int k = 1; k <= p.answer_length; ++k) {
    // Letters are compared, not tile numbers, so tiles with the same letter can change places.
    if (shown_char(b, kAnswerPage, row.cell[static_cast<std::size_t>(k)]) != static_cast<std::uint8_t>(p.records[static_cast<std::size_t>(k - 1)].target)) return false;
  }
  return true;
}

}  // namespace qs::letrswap

/*
 * Runs one puzzle from a freshly loaded board until Escape. The legend, frame and key boxes are
 * painted once; after that a key loop turns pages, slides letters on the current page and redraws
 * only what changed. A page change gathers the collected letters before the strips are drawn,
 * since the answer page shows its cells through them. The puzzle number, page and solved flag live
 * in Game, and once the puzzle is solved only ordinary keys still have an effect. Drawing becomes
 * visible at the next wait_key, which presents the screen.
 */
#include <string>

#include "letrswap/letrswap.h"
#include "letrswap/screen_text.h"
#include "letrswap/strip_drawing.h"
#include "platform/music.h"

namespace qs::letrswap {
namespace {

constexpr std::uint8_t kLegend = colour(14, 0);
constexpr std::uint8_t kFrame = colour(12, 6);
constexpr std::uint8_t kKeyBox = colour(15, 0);
constexpr std::uint8_t kMarks = colour(5, 0);
constexpr std::uint8_t kHelp = colour(3, 0);

// A single-line box of three by three with an arrow in its middle, top left at (row, col).
void key_box(TextScreen& s, int row, int col, std::uint8_t arrow) {
  put_char(s, row, col, 218, kKeyBox);
  put_char(s, row, col + 1, 196, kKeyBox);
  put_char(s, row, col + 2, 191, kKeyBox);
  put_char(s, row + 1, col, 179, kKeyBox);
  put_char(s, row + 1, col + 1, arrow, kKeyBox);
  put_char(s, row + 1, col + 2, 179, kKeyBox);
  put_char(s, row + 2, col, 192, kKeyBox);
  put_char(s, row + 2, col + 1, 196, kKeyBox);
  put_char(s, row + 2, col + 2, 217, kKeyBox);
}

void hline(TextScreen& s, int row, int from, int to, std::uint8_t ch) {
  for (int c = from; c <= to; ++c) put_char(s, row, c, ch, kFrame);
}

// The double-line plus-shaped frame around the strips.
void frame(TextScreen& s) {
  put_char(s, 4, 27, 201, kFrame);
  hline(s, 4, 28, 30, 205);
  put_char(s, 4, 31, 187, kFrame);
  for (int r = 5; r <= 15; ++r) {
    put_char(s, r, 27, 186, kFrame);
    put_char(s, r, 31, 186, kFrame);
  }
  // Between the corners on rows 16 and 20, columns 27 and 31 have no walls, so the strips can
  // cross there; row 21 is the short end of the column below the crossing.
  put_char(s, 21, 27, 186, kFrame);
  put_char(s, 21, 31, 186, kFrame);
  put_char(s, 16, 15, 201, kFrame);
  hline(s, 16, 16, 26, 205);
  put_char(s, 16, 27, 188, kFrame);
  put_char(s, 16, 31, 200, kFrame);
  put_char(s, 16, 32, 205, kFrame);
  put_char(s, 16, 33, 187, kFrame);
  for (int r = 17; r <= 19; ++r) {
    put_char(s, r, 15, 186, kFrame);
    put_char(s, r, 33, 186, kFrame);
  }
  put_char(s, 20, 15, 200, kFrame);
  hline(s, 20, 16, 26, 205);
  put_char(s, 20, 27, 187, kFrame);
  put_char(s, 20, 31, 201, kFrame);
  put_char(s, 20, 32, 205, kFrame);
  put_char(s, 20, 33, 188, kFrame);
  put_char(s, 22, 27, 200, kFrame);
  hline(s, 22, 28, 30, 205);
  put_char(s, 22, 31, 188, kFrame);
}

void static_screen(TextScreen& s, int number) {
  put_text(s, 1, 2, "Letter Swap", kLegend);
  put_text(s, 3, 2, "`ESC'", kLegend);
  put_text(s, 4, 2, "Back to", kLegend);
  put_text(s, 5, 2, "Title Screen", kLegend);
  put_text(s, 5, 34, "`PgUp'", kLegend);
  put_text(s, 6, 35, "back", kLegend);
  put_text(s, 22, 34, "`PgDn'", kLegend);
  put_text(s, 23, 35, "next", kLegend);
  put_text(s, 6, 10, "__________", colour(2, 0));
  put_text(s, 7, 10, " Puzzle " + std::to_string(number) + " ", colour(1, 2));
  frame(s);
  key_box(s, 1, 28, 24);
  key_box(s, 17, 12, 27);
  key_box(s, 17, 34, 26);
  key_box(s, 23, 28, 25);
}

// Both branches fill rows 9 to 14 with lines of 18 characters, the answer page with a heading and
// five clue lines, so each page overwrites the previous text without clearing.
void help_text(Game& g) {
  TextScreen& s = g.m.screen();
  if (g.page == kAnswerPage) {
    put_text(s, 9, 7, kAnswerPageHeading, kHelp);
    const auto& clue = puzzle(g.puzzle).clue;
    for (int i = 0; i < 5; ++i) put_text(s, 10 + i, 7, clue[static_cast<std::size_t>(i)], kHelp);
    return;
  }
  const auto& lines = word_page_help(g.page);
  for (int i = 0; i < kHelpLines; ++i) put_text(s, 9 + i, 7, lines[static_cast<std::size_t>(i)], kHelp);
}

// The arrows under the marked row positions of this page, and the collected letters afresh.
void arrows_and_letters(Game& g) {
  TextScreen& s = g.m.screen();
  // The blanks wipe the previous page's arrows and stop short of the frame wall at column 27.
  put_text(s, 21, 17, "          ", kMarks);
  const Puzzle& p = puzzle(g.puzzle);
  for (int k = 0; k < p.answer_length; ++k) {
    const AnswerRecord& r = p.records[static_cast<std::size_t>(k)];
    // The arrow stands under the middle of its cell: position 4 gives column 2 * 4 + 15 = 23,
    // where draw_row puts the letter of cell 4.
    if (r.word == g.page) put_char(s, 21, 2 * r.position + 15, 24, kMarks);
  }
  collect_letters(g.board, p);
}

// The box lies over the frame and the column on rows 8 to 11. Nothing restores them, because no
// strip is redrawn once the puzzle is solved and the screen is cleared after leaving it.
void solved_message(Game& g) {
  TextScreen& s = g.m.screen();
  const std::uint8_t a = colour(15, 0);
  put_char(s, 8, 7, 201, a);
  put_char(s, 11, 7, 200, a);
  for (int c = 8; c <= 32; ++c) {
    put_char(s, 8, c, 205, a);
    put_char(s, 11, c, 205, a);
  }
  put_char(s, 8, 33, 187, a);
  put_char(s, 11, 33, 188, a);
  put_char(s, 9, 7, 186, a);
  put_text(s, 9, 8, "      Beautiful !!!      ", a);
  put_char(s, 9, 33, 186, a);
  put_char(s, 10, 7, 186, a);
  put_text(s, 10, 8, " You solved LETTER SWAP! ", a);
  put_char(s, 10, 33, 186, a);
}

void win_test(Game& g) {
  if (!answer_complete(g.board, puzzle(g.puzzle))) return;
  g.solved = true;
  solved_message(g);
  // Presented here so that the box is visible before the tune starts; otherwise it would first
  // appear at the next wait_key.
  g.m.present();
  play_music(g.m, kSolvedTune);
}

}  // namespace

void play_puzzle(Game& g, int number) {
  TextScreen& s = g.m.screen();
  s.clear(colour(7, 0));
  // Bit 5 of the cursor's start line hides the text cursor.
  s.set_cursor_shape(static_cast<std::uint8_t>(s.cursor_start() | 0x20), s.cursor_end());
  static_screen(s, number);
  g.puzzle = number;
  g.solved = false;
  load_puzzle(g.board, puzzle(number));
  g.page = 1;
  help_text(g);
  draw_column(s, g.board, g.page);
  arrows_and_letters(g);

  for (;;) {
    Key k = wait_key(g.m);
    if (k.type == KeyType::Ordinary) {
      if (k.code == keycode::kEsc) return;
      g.m.tone(800, 250, ToneUse::Alert);
      continue;
    }
    if (k.type != KeyType::Extended || g.solved) continue;
    int page = g.page;
    switch (k.code) {
      case scan::kHome: page = 1; break;
      case scan::kEnd: page = kAnswerPage; break;
      // The page stays within 1 to 5: PgUp on page 1 leaves it at 1, which counts as no change and
      // redraws nothing.
      case scan::kPgUp: page = std::max(1, page - 1); break;
      case scan::kPgDn: page = std::min(kAnswerPage, page + 1); break;
      default: break;
    }
    if (page != g.page) {
      g.page = page;
      arrows_and_letters(g);
      help_text(g);
      draw_column(s, g.board, g.page);
      draw_row(s, g.board, g.page);
    }
    Page& here = g.board.pages[static_cast<std::size_t>(g.page)];
    switch (k.code) {
      case scan::kUp: slide(here, Slide::Up); draw_column(s, g.board, g.page); break;
      case scan::kDown: slide(here, Slide::Down); draw_column(s, g.board, g.page); break;
      case scan::kLeft: slide(here, Slide::Left); draw_row(s, g.board, g.page); break;
      case scan::kRight: slide(here, Slide::Right); draw_row(s, g.board, g.page); break;
      default: break;
    }
    // Also runs when a page turn arrives at the answer page, not only after a slide.
    if (g.page == kAnswerPage) win_test(g);
  }
}

}  // namespace qs::letrswap

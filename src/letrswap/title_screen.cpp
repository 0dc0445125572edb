/*
 * Alternates between the title screen and the chosen puzzle until Escape is pressed on the title
 * screen. One Game lasts the whole run, and play_puzzle resets its state at each start. Both
 * screens get their keys from wait_key, which presents what was drawn before it waits.
 */
#include "letrswap/letrswap.h"
#include "letrswap/screen_text.h"

namespace qs::letrswap {

Key wait_key(Machine& m) {
  m.present();
  for (;;) {
    // Polled before waiting, so a key already queued is returned at once; after a wait the loop
    // polls again to fetch it.
    if (auto k = m.poll_key()) return *k;
    m.wait_key(kNoDeadline);
  }
}

int title_screen(Game& g) {
  TextScreen& s = g.m.screen();
  fill(s, 1, 1, 11, 40, colour(0, 4));
  fill(s, 19, 1, 22, 40, colour(0, 3));
  fill(s, 2, 2, 10, 39, colour(7, 0));
  put_text(s, 3, 8, "QUILLSET PLAYTIME PRESENTS", colour(7, 0));
  put_text(s, 5, 15, "LETTER SWAP", colour(15, 0));
  put_text(s, 7, 6, "A PUZZLE OF WORDS AND RIDDLES", colour(7, 0));
  put_text(s, 9, 5, "FOR ONE PLAYER OR A WHOLE FAMILY", colour(7, 0));
  put_text(s, 11, 10, "A QUILLSET PASTIME", colour(0, 4));
  put_text(s, 20, 2, "SLIDE THE LETTERS WITH THE ARROW KEYS,", colour(0, 3));
  put_text(s, 21, 4, "TURN THE PAGES WITH PGUP AND PGDN.", colour(0, 3));
  put_text(s, 14, 3, "ENTER 1 FOR PUZZLE 1, 2 FOR PUZZLE 2,", colour(14, 0));
  put_text(s, 15, 5, "OR ESC TO RETURN TO THE MENU.", colour(14, 0));
  // set_cursor counts from 0, so this is row 16, column 1 for put_char, where the chosen digit is
  // echoed.
  s.set_cursor(15, 0);
  for (;;) {
    Key k = wait_key(g.m);
    if (k.type != KeyType::Ordinary) continue;
    if (k.code == keycode::kEsc) return 0;
    if (k.code == '1' || k.code == '2') {
      put_char(s, 16, 1, k.code, colour(14, 0));
      s.set_cursor(15, 1);
      return k.code - '0';
    }
  }
}

int run_letrswap(Machine& m, std::uint8_t) {
  Game g(m);
  m.set_video_mode(video::kText40Colour);
  m.screen().clear(colour(7, 0));
  for (;;) {
    int choice = title_screen(g);
    if (choice == 0) break;
    play_puzzle(g, choice);
    // title_screen paints only part of the screen, so remains of the puzzle would show between its
    // panels.
    m.screen().clear(colour(7, 0));
  }
  m.screen().clear(colour(7, 0));
  m.present();
  m.exec_return();
  return 0;  // no menu program to hand over to: the game just ends
}

}  // namespace qs::letrswap

// ERASE and MOVE: the user marks a range of text with the cursor keys (it is shown highlighted)
// and confirms it with ENTER; ERASE deletes it, MOVE takes it to a destination point chosen the
// same way. Both reformat the paragraphs they touch.
#pragma once

#include <optional>

#include "typewriter/editor_screen.h"
#include "typewriter/typewriter.h"

namespace qs::typewriter {

struct TextPoint {
  int line, col;
  friend bool operator<(TextPoint a, TextPoint b) { return a.line != b.line ? a.line < b.line : a.col < b.col; }
};

// Lets the user move the cursor from where it stands and confirm a point with ENTER; the text
// between the start and the cursor is highlighted when `mark` is set. nullopt on ESC.
std::optional<TextPoint> select_point(Typewriter& tw, std::string_view prompt, bool mark);

// Deletes the text of the range, both ends included; the end line keeps its rest on its own.
void delete_range(Typewriter& tw, const TextRange& r);

void erase_command(Typewriter& tw);
void move_command(Typewriter& tw);

}  // namespace qs::typewriter

// The cursor keys of the typewriter: arrows, Home, End, PgUp, PgDn, the line start and end, and
// the paragraph start and end. Range selection moves the cursor with the same rules.
#pragma once

#include <optional>

#include "typewriter/editor_screen.h"
#include "typewriter/typewriter.h"

namespace qs::typewriter {

void cursor_left(Typewriter& tw, const std::optional<TextRange>& marked = std::nullopt);
void cursor_right(Typewriter& tw, const std::optional<TextRange>& marked = std::nullopt);
void cursor_up(Typewriter& tw, const std::optional<TextRange>& marked = std::nullopt);
void cursor_down(Typewriter& tw, const std::optional<TextRange>& marked = std::nullopt);
void cursor_home(Typewriter& tw);
void cursor_end(Typewriter& tw);
void page_up(Typewriter& tw);
void page_down(Typewriter& tw);
void line_start(Typewriter& tw);
void line_end(Typewriter& tw);
void paragraph_start(Typewriter& tw);
void paragraph_finish(Typewriter& tw);

}  // namespace qs::typewriter

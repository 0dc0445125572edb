// Word wrap: a line longer than the line width is broken at a blank or after a "]" within its
// last 25 characters, or at that limit when the word is longer; never inside a mail-merge code
// such as "[Month DD, Year]", which moves on whole (the list operations read a code only on one
// line). The rest goes to the front of the next line, or onto a line of
// its own when it ends a paragraph or would not fit, and so on down while lines stay too long.
// Insert-mode typing and reformatting (JUSTIFY) use it; overwrite mode has its own, simpler
// wrap that writes the last word over the start of the next line.
#pragma once

#include <string>

#include "typewriter/typewriter.h"

namespace qs::typewriter {

// A place in the document that a wrap carries along (the typed character).
struct TextPlace {
  int line = 0;  // 0: nothing to follow
  int pos = 0;
};

// Wraps line n, carrying `typed` (if not 0) after the cut text and before a paragraph mark that
// ends it. false when the work space would
// overflow: then nothing has changed and the caller shows the end-of-work-space message.
bool word_wrap(Typewriter& tw, int n, char typed, TextPlace& follow);

// Overwrite mode: the last word of line n goes over the start of line n + 1, the typed character
// after it; the cursor stands after it. The last word of a paragraph goes onto a new line of its
// own with the paragraph mark after the typed character. false on line 390, or when the new line
// does not fit the work space.
bool overwrite_wrap(Typewriter& tw, int n, char typed);

}  // namespace qs::typewriter

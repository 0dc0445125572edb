// Where a line may not be broken: inside a bracketed merge code. A code is "[" followed by at
// most 19 more characters and "]" on the same line, as the list operations read it when they
// print; a code cut by a line end is printed as plain text. A "[" with no "]" yet may be a code
// still being typed (the merge keys type it one character at a time): so it is when it stands
// close to the end of the line, and it then reaches to the end of the line; and so it is when
// the character just typed stands within its reach, wherever that is in the line (a code
// inserted in front of text), and it then reaches to that character and the one after it. The
// word wrap, the overwrite wrap and JUSTIFY ask here before they cut a line at a blank or at
// their limit.
#pragma once

#include <string_view>

#include "printing/document_format.h"

namespace qs::typewriter {

// The position (from 1) of the "[" of the code that character p of the line belongs to, the "["
// itself not counted; 0 when p lies outside every code. p may be the length + 1: the answer then
// tells whether the line ends inside a code still being typed. `typed_at` (from 1, 0 for none) is
// the place of the character just typed on this line.
int code_opened_before(std::string_view line, int p, int typed_at = 0);

}  // namespace qs::typewriter

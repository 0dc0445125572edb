// Where a line may not be broken: inside a bracketed merge code. A code is "[" followed by at
// most 19 more characters and "]" on the same line, as the list operations read it when they
// print; a code cut by a line end is printed as plain text. A "[" close to the end of the line
// with no "]" yet is a code still being typed (the merge keys type it one character at a time)
// and reaches to the end of the line. The word wrap, the overwrite wrap and JUSTIFY ask here
// before they cut a line at a blank or at their limit.
#pragma once

#include <string_view>

namespace qs::typewriter {

// The "]" of a code stands at most this many places after its "[".
inline constexpr int kCodeReach = 20;

// The position (from 1) of the "[" of the code that character p of the line belongs to, the "["
// itself not counted; 0 when p lies outside every code. p may be the length + 1: the answer then
// tells whether the line ends inside a code still being typed.
int code_opened_before(std::string_view line, int p);

// Whether cutting the line after its first `keep` characters would split a code.
inline bool cut_splits_code(std::string_view line, int keep) { return code_opened_before(line, keep + 1) != 0; }

}  // namespace qs::typewriter

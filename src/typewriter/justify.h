// JUSTIFY: reformats the paragraph around a line to the line width. The paragraph runs back to
// the line after one that ends with the paragraph mark or a page mark; its lines are filled from
// the lines below with single blanks (two after a full stop), over-long lines are wrapped, a line
// ending with ":" keeps its break, and the paragraph ends at its paragraph mark or "[ff]" line.
// ENTER, ERASE, MOVE and the right-margin change reformat through it too.
#pragma once

#include <string>

#include "typewriter/typewriter.h"

namespace qs::typewriter {

// Reformats the paragraph of line n and returns the line where it now ends. The current line
// stays as it was; the column becomes 1.
int justify_paragraph(Typewriter& tw, int n);

// Runs of blanks (zero bytes count as blanks) cut to one blank, two after a ".";
// leading blanks kept or dropped.
std::string tidy_blanks(std::string_view s, bool keep_leading);

// Reformats every paragraph of the document (after the line width changed).
void justify_document(Typewriter& tw);

}  // namespace qs::typewriter

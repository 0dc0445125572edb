// GET (F2 in the services menu): asks for the name and replaces the document in memory by the
// file, without a question. A file longer than the work space (390 lines, or more than the
// 32,000 bytes GET reads) loads its first part and GET says so; the run then remembers that the
// document holds only part of that file, so that SAVE over it warns before the rest is lost.
#pragma once

#include "typewriter/typewriter.h"

namespace qs::typewriter {

void get_document(Typewriter& tw);

}  // namespace qs::typewriter

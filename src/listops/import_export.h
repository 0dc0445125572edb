// FILE IMPORT/EXPORT: converts a text mailing list into a new card file (IMPORT, led by an
// import format control file the user writes), or writes the selected cards into a text file
// through the export format EXPTFORM.CFS (EXPORT). The dialogue asks for the format control
// file, the text file and the card file step by step; ESC at each step goes back one. QSETLIST's
// dispatcher calls it with the work frame drawn and its title written; it returns to the main
// panel with every file closed.
#pragma once

#include "listops/list_context.h"

namespace qs::listops {

inline constexpr const char* kExportFormatName = "EXPTFORM.CFS";

void import_export(ListContext& ctx);

}  // namespace qs::listops

// PRINT's output: the option commands, then every line of the document with the left margin in
// blanks, a page-mark line ("[ff]") feeding the paper to the top of the next page with line
// feeds, all through the printer channel (status polling, "PRINTER ERROR", ESC to abort).
#pragma once

#include "printing/printer_channel.h"
#include "typewriter/typewriter.h"

namespace qs::typewriter {

// Sends the document; false when the user aborted at a printer error.
[[nodiscard]] bool print_document(Typewriter& tw, listops::PrinterChannel& channel);

}  // namespace qs::typewriter

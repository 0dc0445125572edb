// cfdtool pdf: a saved printer file (PRINTER.PRN, or any file the suite printed to) rendered as
// PDF pages by the same engine as the suite's pdf: printer, so that a run printed to a file can
// still be printed on today's printers. The auto line feed byte comes from PRNPARAM.CFS beside
// the printer file unless an option says otherwise; the paper follows --paper, QUILLSET_PAPER
// and the system's paper size. A named output file is written beside itself and renamed into
// place once whole.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "pdfprinter/paper.h"

namespace qs::cfdtool {

// args: "pdf" and its arguments; path_of makes a relative path absolute; `settings` are the
// environment's.
int run_pdf_command(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                    const std::function<std::string(const std::string&)>& path_of,
                    const pdf::SettingReader& settings);

}  // namespace qs::cfdtool

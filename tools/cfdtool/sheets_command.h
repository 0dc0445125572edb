// cfdtool sheets: the label sheets QUILLSET_LABELS can name, from the LABELSHT.TXT tables (the
// data directory's, then the system directory's) and the label template database of glabels,
// listed with maker, part, description, paper, labels across x down and label size; words given
// keep the sheets whose names and descriptions hold them all. `sheets --test NAME [OUT.pdf]`
// writes a test sheet: the outline and number of every cell on the sheet's paper, moved by
// QUILLSET_PRINT_OFFSET as the pdf: printer moves its pages, to be printed on plain paper and
// laid on a label sheet to measure how far the printer feeds off.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/batch_machine.h"

namespace qs::cfdtool {

// args: "sheets" and its arguments; path_of makes a relative path absolute.
int run_sheets_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       BatchMachine& machine, const std::function<std::string(const std::string&)>& path_of);

}  // namespace qs::cfdtool

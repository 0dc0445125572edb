// The one-line figures the reliability tests print: each test adds up what it tried and found
// and prints a line starting "FIGURE", which scripts/reliability.sh collects. When
// QUILLSET_FIGURES names a file, the line is appended to it as well.
#pragma once

#include <string>

namespace qs::reliability {

void print_figure(const std::string& item, const std::string& text);

// Whether the long forms run (QUILLSET_RELIABILITY=long): every point instead of a sample.
bool long_form();

}  // namespace qs::reliability

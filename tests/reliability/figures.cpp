/*
 * Prints figure lines, copying them to a file if one is set, and reads the long-run switch.
 */
#include "figures.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace qs::reliability {

void print_figure(const std::string& item, const std::string& text) {
  std::string line = "FIGURE " + item + ": " + text;
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (const char* f = std::getenv("QUILLSET_FIGURES")) {
    std::ofstream out(f, std::ios::app);
    out << line << '\n';
  }
}

bool long_form() {
  const char* v = std::getenv("QUILLSET_RELIABILITY");
  // Only the exact text "long" counts; an unset variable gives false.
  return v && std::string_view(v) == "long";
}

}  // namespace qs::reliability

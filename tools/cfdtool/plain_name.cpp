/*
 * Drops separators and lowers ASCII letters byte by byte; bytes outside ASCII pass through
 * unchanged.
 */
#include "cfdtool/plain_name.h"

namespace qs::cfdtool {

std::string plain_name(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' || c == '_' || c == '-' || c == '\t') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

}  // namespace qs::cfdtool

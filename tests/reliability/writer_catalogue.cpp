#include <cctype>

#include "writer_case.h"

namespace qs::reliability {

std::vector<WriterCase> every_writer_case() {
  std::vector<WriterCase> all = writer_cases();
  for (auto& c : more_writer_cases()) all.push_back(std::move(c));
  return all;
}

std::string test_name_of(const WriterCase& c) {
  std::string out;
  for (char ch : c.name) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      out += ch;
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

}  // namespace qs::reliability

#include <cctype>
#include <map>

#include "writer_case.h"

namespace qs::reliability {

namespace {

// What the failed disk operations find in a writer and is not mended, one line each; where the
// writer loses nothing and only differs from what the model expects, the line says so.
const std::map<std::string, std::string>& disk_failure_findings() {
  static const std::map<std::string, std::string> findings = {
      // The labels that did print were printed: their ZIP counts are kept on purpose.
      {"PRINTING labels to the printer file",
       "a run cut short by a failing disk (PRNPARAM.$$$ failing with EIO) keeps the ZIP counts of the labels "
       "printed so far in Zipcount.cfs, where the model expects the old counts or those of the whole run"},
      {"PRINTING labels to Zipcount.cfs",
       "a run cut short by a failing disk (PRNPARAM.$$$ failing with EIO) keeps the ZIP counts of the labels "
       "printed so far in Zipcount.cfs, where the model expects the old counts or those of the whole run"},
  };
  return findings;
}

}  // namespace

std::vector<WriterCase> every_writer_case() {
  std::vector<WriterCase> all = writer_cases();
  for (auto& c : more_writer_cases()) all.push_back(std::move(c));
  for (auto& c : all) {
    auto it = disk_failure_findings().find(c.name);
    if (it != disk_failure_findings().end() && c.disk_failure_open_finding.empty()) c.disk_failure_open_finding = it->second;
  }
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

#include <cctype>
#include <map>

#include "writer_case.h"

namespace qs::reliability {

namespace {

// What the failed disk operations found in each writer and is not mended yet, one line each.
// A failed close after a flush rarely loses data on a local disk, but on a network disk it is
// where a lost write shows: the new version must not take the old one's place then.
const std::map<std::string, std::string>& disk_failure_findings() {
  static const std::map<std::string, std::string> findings = {
      {"ADD NEW DATA",
       "a failed holding-file close ends the session with part of the cards saved, and the next start saves them "
       "again"},
      {"REVIEW/CHANGE FILES",
       "a holding file that cannot be made, flushed, closed or renamed (EIO) ends the review with GENERAL DISK "
       "FAILURE, the MASTER FILES holding part of the changes, and the next start applies the holding file to them "
       "again"},
      {"ADD NEW DATA into a new OTHER FILE",
       "a failed holding-file close ends the session with part of the cards saved, and the next start saves the "
       "typed cards a second time"},
      {"REVIEW/CHANGE FILES on an OTHER FILE",
       "a holding file that cannot be made, flushed, closed or renamed (EIO) ends the review with GENERAL DISK "
       "FAILURE, the file holding part of the changes, and the next start applies the holding file to it again"},
      {"PRINTING labels to the printer file",
       "a run cut short by a failing disk keeps the ZIP counts of the labels printed so far"},
      {"PRINTING labels to Zipcount.cfs",
       "a run cut short by a failing disk keeps the ZIP counts of the labels printed so far"},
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

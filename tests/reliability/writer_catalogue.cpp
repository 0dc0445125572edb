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
       "a failed close of TEMPFILE.CFD or HOLDFORM.$$$ is taken as done and the file put in place; a holding file "
       "that cannot be made or flushed for want of room (ENOSPC) ends ADD NEW DATA without a word"},
      {"REVIEW/CHANGE FILES",
       "a failed close of TEMPFILE.CFD or HOLDFORM.$$$ is taken as done and the file put in place; a holding file "
       "that cannot be made or flushed for want of room (ENOSPC) ends the review without a word"},
      {"holding-file replay at start", "a failed close of TEMPFILE.CFD is taken as done and the file put in place"},
      {"FILE SORTING", "a failed close of TEMPFILE.CFD is taken as done and the file put in place"},
      {"FILE SORTING through scratch files", "a failed close of TEMPFILE.CFD is taken as done and the file put in place"},
      {"COMBINE with MASTER FILES",
       "a TEMPFILE.CFD that cannot be made or flushed for want of room (ENOSPC) ends the combine without a word; a "
       "failed close is taken as done and the file put in place"},
      {"EXTRACT from MASTER FILES",
       "a destination or TEMPFILE.CFD that cannot be made, flushed or renamed for want of room (ENOSPC) ends the "
       "extract without a word"},
      {"IMPORT",
       "a TEMPFILE.CFD that cannot be made, flushed or renamed for want of room (ENOSPC) ends the import without a "
       "word; a failed close is taken as done and the file put in place"},
      {"IMPORT over an existing card file",
       "a TEMPFILE.CFD that cannot be made, flushed or renamed for want of room (ENOSPC) ends the import without a "
       "word; a failed close is taken as done and the file put in place"},
      {"typewriter SAVE",
       "a scratch file that cannot be made for want of room (ENOSPC) ends SAVE without a word; a failed close is "
       "taken as done and the file put in place"},
      {"QSETNOLF",
       "PRNPARAM.$$$ that cannot be made, flushed, closed or renamed for want of room (ENOSPC) leaves the setting "
       "as it was without a word; a failed close on a failing disk is taken as done"},
      {"PRINTING settings to PRNPARAM.CFS",
       "print settings that cannot be written for any reason but a short write are lost without a word"},
      {"cfdtool sort", "a failed close of the sorted version is taken as done and the file put in place"},
      {"cfdtool sort of a MASTER FILE", "a failed close of the sorted version is taken as done and the file put in place"},
      {"SORTING of a MASTER FILE", "a failed close of TEMPFILE.CFD is taken as done and the file put in place"},
      {"ADD NEW DATA into a new OTHER FILE",
       "a failed close of TEMPFILE.CFD or HOLDFORM.$$$ is taken as done and the file put in place; a new file or "
       "holding file that cannot be made or flushed for want of room (ENOSPC) ends ADD NEW DATA without a word, "
       "and the new file stays behind empty"},
      {"REVIEW/CHANGE FILES on an OTHER FILE",
       "a failed close of TEMPFILE.CFD or HOLDFORM.$$$ is taken as done and the file put in place; a holding file "
       "that cannot be made or flushed for want of room (ENOSPC) ends the review without a word"},
      {"COMBINE with an other file",
       "a TEMPFILE.CFD that cannot be made or flushed for want of room (ENOSPC) ends the combine without a word; a "
       "failed close is taken as done and the file put in place"},
      {"EXTRACT from an other file",
       "a destination or TEMPFILE.CFD that cannot be made, flushed or renamed for want of room (ENOSPC) ends the "
       "extract without a word; a failed close is taken as done and the file put in place"},
      {"EXPORT of a ZIP range of the MASTER FILES",
       "a text file that cannot be made for want of room (ENOSPC) ends EXPORT without a word"},
      {"PRINTING labels to the printer file",
       "ZIPCOUNT.$$$ or PRNPARAM.$$$ that cannot be made, flushed or renamed for want of room (ENOSPC) are given up "
       "without a word; a failed close is taken as done; a run cut short by a failing disk keeps the ZIP counts "
       "of the labels printed so far"},
      {"PRINTING labels to Zipcount.cfs",
       "ZIPCOUNT.$$$ or PRNPARAM.$$$ that cannot be made, flushed or renamed for want of room (ENOSPC) are given up "
       "without a word; a failed close is taken as done; a run cut short by a failing disk keeps the ZIP counts "
       "of the labels printed so far"},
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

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
       "a failed close of TEMPFILE.CFD or HOLDFORM.$$$ is taken as done and the file put in place; a failed "
       "holding-file close ends the session with part of the cards saved, and the next start saves them again"},
      {"REVIEW/CHANGE FILES",
       "a failed close of TEMPFILE.CFD or HOLDFORM.$$$ is taken as done and the file put in place; a holding file "
       "that cannot be made, flushed, closed or renamed (EIO) ends the review with GENERAL DISK FAILURE, the MASTER "
       "FILES holding part of the changes, and the next start applies the holding file to them again"},
      {"holding-file replay at start", "a failed close of TEMPFILE.CFD is taken as done and the file put in place"},
      {"FILE SORTING", "a failed close of TEMPFILE.CFD is taken as done and the file put in place"},
      {"FILE SORTING through scratch files", "a failed close of TEMPFILE.CFD is taken as done and the file put in place"},
      {"COMBINE with MASTER FILES",
       "a TEMPFILE.CFD that cannot be made, flushed, closed or renamed for want of room (ENOSPC) ends the combine "
       "without a word; a failed close (EIO) is taken as done and the file put in place"},
      {"EXTRACT from MASTER FILES",
       "a destination or TEMPFILE.CFD that cannot be made for want of room (ENOSPC) ends the extract without a "
       "word; a failed close of TEMPFILE.CFD is taken as done and the file put in place"},
      {"IMPORT",
       "a TEMPFILE.CFD that cannot be made or flushed for want of room (ENOSPC) ends the import without a word; a "
       "failed close is taken as done and the file put in place"},
      {"IMPORT over an existing card file",
       "a TEMPFILE.CFD that cannot be made or flushed for want of room (ENOSPC) ends the import without a word; a "
       "failed close is taken as done and the file put in place"},
      {"EXPORT over an earlier export",
       "a scratch text file that cannot be made for want of room (ENOSPC) ends EXPORT without a word; a failed "
       "close is taken as done and the file put in place"},
      {"typewriter SAVE",
       "a scratch file that cannot be made for want of room (ENOSPC) ends SAVE without a word; a failed close is "
       "taken as done and the file put in place"},
      {"QSETNOLF", "a failed close of PRNPARAM.$$$ is taken as done and the file put in place"},
      {"PRINTING settings to PRNPARAM.CFS",
       "a PRNPARAM.$$$ that cannot be made (ENOSPC or EIO) loses the print settings without a word"},
      {"ADD NEW DATA into a new OTHER FILE",
       "a failed close of TEMPFILE.CFD or HOLDFORM.$$$ is taken as done and the file put in place, and the next "
       "start saves the typed cards a second time; a new file that cannot be made or flushed for want of room "
       "(ENOSPC) ends ADD NEW DATA without a word, and the new file stays behind empty"},
      {"REVIEW/CHANGE FILES on an OTHER FILE",
       "a failed close of TEMPFILE.CFD or HOLDFORM.$$$ is taken as done and the file put in place; a holding file "
       "that cannot be made, flushed, closed or renamed (EIO) ends the review with GENERAL DISK FAILURE, the file "
       "holding part of the changes, and the next start applies the holding file to it again"},
      {"COMBINE with an other file",
       "a TEMPFILE.CFD that cannot be made, flushed, closed or renamed for want of room (ENOSPC) ends the combine "
       "without a word; a failed close (EIO) is taken as done and the file put in place"},
      {"EXTRACT from an other file",
       "a destination or TEMPFILE.CFD that cannot be made for want of room (ENOSPC) ends the extract without a "
       "word; a failed close of TEMPFILE.CFD is taken as done and the file put in place"},
      {"EXPORT of a ZIP range of the MASTER FILES",
       "a scratch text file that cannot be made for want of room (ENOSPC) ends EXPORT without a word; a failed "
       "close is taken as done and the file put in place"},
      {"PRINTING labels to the printer file",
       "ZIPCOUNT.$$$ that cannot be made, flushed, closed or renamed, or PRNPARAM.$$$ that cannot be made, for "
       "want of room (ENOSPC) are given up without a word; a failed close (EIO) is taken as done; a run cut short "
       "by a failing disk keeps the ZIP counts of the labels printed so far"},
      {"PRINTING labels to Zipcount.cfs",
       "ZIPCOUNT.$$$ that cannot be made, flushed, closed or renamed, or PRNPARAM.$$$ that cannot be made, for "
       "want of room (ENOSPC) are given up without a word; a failed close (EIO) is taken as done; a run cut short "
       "by a failing disk keeps the ZIP counts of the labels printed so far"},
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

// Failed disk operations: a writer runs with one of its creates, flushes (of a file or of its
// directory), closes of a file it wrote, or renames failing with ENOSPC (the disk full) or EIO
// (the disk failing), and every later attempt at the same operation on the same file failing
// too, as a disk that stays full or broken does. Afterwards every file must be its old or its new
// version (or, for a file made from nothing, a well-formed partial file) and hold the model's old
// or new cards; a change not made must have been reported on the screen, never passed off as
// done; a file whose flush or close failed must never have been renamed over another; and for a
// journaled writer the next start, with the disk sound again, must bring in every change up to
// the last holding-file write before the failure.
#pragma once

#include "figure_total.h"

#include <cstdint>
#include <string>
#include <vector>

#include "model_check.h"
#include "writer_case.h"

namespace qs::reliability {

struct DiskFailureFigures {
  std::uint64_t points = 0;        // runs: an operation and an errno
  std::uint64_t creates = 0, flushes = 0, closes = 0, renames = 0;  // the operations failed
  std::uint64_t changes_made = 0;  // runs that made the whole change all the same
  std::uint64_t reported = 0;      // runs that did not, and showed a failure
  std::uint64_t files_checked = 0;
  std::uint64_t files_broken = 0;
  std::uint64_t partial_files = 0;
  std::uint64_t cards_lost = 0;
  std::uint64_t replays = 0;
  std::uint64_t open_findings = 0;
  std::vector<std::string> open;
  std::vector<std::string> failures;
  ModelCheck model;

  DiskFailureFigures& operator+=(const DiskFailureFigures& o);
};

// stride: try every stride-th failure point; share: the part of those this run takes.
DiskFailureFigures run_disk_failures(const WriterCase& c, int stride = 1, Share share = {});

// The texts by which the suite tells of a failed disk operation: its messages for a full disk,
// a failing disk and a save cut short.
const std::vector<std::string>& disk_failure_texts();

}  // namespace qs::reliability

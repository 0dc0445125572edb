// The full disk: a writer runs with its writes cut off at every block boundary (the start of each
// write call) and in the middle of each block, the disk staying full from there on. The system's
// message must be shown; every file must be its old or its new version (or, for a file the writer
// makes from nothing, a well-formed partial file); nothing the files held before may be lost; and
// for a journaled writer the next start, with room again, must bring in every change up to the
// last holding-file write before the disk filled, once. Where the case has a model, every card
// file must also hold the model's old or new cards, and after a replay the model's replay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "figure_total.h"
#include "model_check.h"
#include "writer_case.h"

namespace qs::reliability {

struct FullDiskFigures {
  std::uint64_t boundaries = 0;       // full-disk points tried
  std::uint64_t messages_shown = 0;   // of those, the ones that showed the system's message
  std::uint64_t files_checked = 0;
  std::uint64_t files_broken = 0;
  std::uint64_t partial_files = 0;    // well-formed partial files of files made from nothing
  std::uint64_t cards_lost = 0;
  std::uint64_t cards_doubled = 0;
  std::uint64_t open_findings = 0;  // points without the message in writers with an open finding
  std::vector<std::string> open;
  std::vector<std::string> failures;
  ModelCheck model;  // the files held against the model, its failures in `failures`

  FullDiskFigures& operator+=(const FullDiskFigures& o);
};

// stride: try every stride-th point; share: the part of those this run takes.
FullDiskFigures run_full_disk(const WriterCase& c, int stride = 1, Share share = {});

}  // namespace qs::reliability

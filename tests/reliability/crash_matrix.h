// The crash matrix: a writer runs in a child process that is killed with SIGKILL before each of
// its operations that change the disk in turn (so also after each, the next one being the
// point), and once more in the middle of each block write, torn as a disk cut off mid-write
// leaves it. After each kill every file the writer may change must be its old or its new version
// byte for byte; for a journaled writer, the next start's replay must then give exactly what the
// holding file had been given up to the last key wait before the kill (or, for a kill inside a
// holding-file write, the one after): every change once, none lost, none doubled. Renames of a
// new version over an old one are also checked to come after that version's flush.
//
// Where the case has a model (card_model.h), the files are also held against it: the run to the
// end must leave the model's new cards, every kill the model's old or new cards in each card
// file, and every replay the model's replay of the holding file as it stood; so a writer that
// drops or misplaces a card fails even where all its runs agree with each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "figure_total.h"
#include "model_check.h"
#include "writer_case.h"

namespace qs::reliability {

struct CrashFigures {
  std::uint64_t kill_points = 0;
  std::uint64_t files_checked = 0;
  std::uint64_t files_broken = 0;  // neither version
  std::uint64_t cards_lost = 0;
  std::uint64_t cards_doubled = 0;
  std::uint64_t replays = 0;
  std::uint64_t renames_checked = 0;
  std::uint64_t system_renames = 0;  // renames the system saw: file flushed before, directory after
  std::uint64_t partial_files = 0;  // well-formed partial files of files made from nothing
  std::uint64_t open_findings = 0;  // broken files of writers with an open finding
  std::vector<std::string> open;    // those writers and their findings
  std::vector<std::string> failures;  // what went wrong, for the test's message
  ModelCheck model;                   // the files held against the model, its failures in `failures`

  CrashFigures& operator+=(const CrashFigures& o);
};

// stride: try every stride-th kill point (1: all of them); share: the part of those this run takes.
CrashFigures run_crash_matrix(const WriterCase& c, int stride = 1, Share share = {});

}  // namespace qs::reliability

// The crash matrix over every writer, one test a writer, with its figure: each test prints the
// figure of its writer, and a run of all of them in one process (scripts/reliability.sh) the
// figure of them all at its end.
#include "crash_matrix.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "figure_total.h"
#include "figures.h"

namespace qs::reliability {
namespace {

// The number of writers is passed in because the figures do not hold it. Failures and findings are
// counted apart: 12 failures spread over 2 writers with an open finding read as 12 failures, then
// (open findings: 2).
std::string crash_figure(const CrashFigures& f, int writers) {
  return std::to_string(writers) + " writers, " + std::to_string(f.kill_points) + " kill points tried, " +
         std::to_string(f.files_checked) + " files checked, " + std::to_string(f.replays) + " replays, " +
         std::to_string(f.files_broken) + " files broken, " + std::to_string(f.cards_lost + f.cards_doubled) +
         " cards lost or doubled; against the model: " + std::to_string(f.model.files_checked) + " files, " +
         std::to_string(f.model.files_wrong) + " wrong, " + std::to_string(f.model.cards_lost) + " cards lost, " +
         std::to_string(f.model.cards_too_many) + " too many, " + std::to_string(f.model.cards_misplaced) +
         " out of place; " + std::to_string(f.partial_files) + " well-formed partial new files, " +
         std::to_string(f.renames_checked) + " renames checked flushed first, " + std::to_string(f.system_renames) +
         " renames seen by the system with the file flushed before and the directory after; " +
         std::to_string(f.open_findings) + " failures in writers with an open finding" +
         (f.open.empty() ? std::string() : " (open findings: " + std::to_string(f.open.size()) + ")");
}

void print_crash_figure(const CrashFigures& f, int writers) {
  print_figure("crash matrix", crash_figure(f, writers));
  for (const auto& o : f.open) std::printf("open finding: %s\n", o.c_str());
}
// Made while the program starts, so that it is there before the first test adds its figures.
FigureTotal<CrashFigures>* const total = FigureTotal<CrashFigures>::make(print_crash_figure);

class CrashMatrix : public testing::TestWithParam<WriterPart> {};

TEST_P(CrashMatrix, KilledAtEveryPointLeavesWholeFilesAndTheModelsCards) {
  const WriterCase c = every_writer_case()[GetParam().writer];
  const Share share = GetParam().share;
  CrashFigures f = run_crash_matrix(c, 1, share);
  // A part of a writer with fewer points than parts may have none.
  if (share.first()) {
    EXPECT_GT(f.kill_points, 0u) << c.name;
  }
  for (const auto& failure : f.failures) ADD_FAILURE() << failure;
  print_figure("crash matrix, " + part_name(c.name, share), crash_figure(f, 1));
  for (const auto& o : f.open) std::printf("open finding: %s\n", o.c_str());
  total->add(f, share);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, CrashMatrix, testing::ValuesIn(every_writer_part(every_writer_case().size())),
                         [](const testing::TestParamInfo<WriterPart>& info) {
                           return test_name_of(every_writer_case()[info.param.writer]) + "_part" +
                                  std::to_string(info.param.share.part + 1);
                         });

}  // namespace
}  // namespace qs::reliability

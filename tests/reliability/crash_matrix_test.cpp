// The crash matrix over every writer, with its figure.
#include "crash_matrix.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "figures.h"

namespace qs::reliability {
namespace {

TEST(CrashMatrix, EveryWriterKilledAtEveryPointLeavesWholeFiles) {
  CrashFigures total;
  int writers = 0;
  for (const auto& c : writer_cases()) {
    CrashFigures f = run_crash_matrix(c);
    EXPECT_GT(f.kill_points, 0u) << c.name;
    total += f;
    ++writers;
  }
  for (const auto& failure : total.failures) ADD_FAILURE() << failure;
  print_figure("crash matrix",
               std::to_string(writers) + " writers, " + std::to_string(total.kill_points) + " kill points tried, " +
                   std::to_string(total.files_checked) + " files checked, " + std::to_string(total.replays) +
                   " replays, " + std::to_string(total.files_broken) + " files broken, " +
                   std::to_string(total.cards_lost + total.cards_doubled) + " cards lost or doubled, " +
                   std::to_string(total.partial_files) + " well-formed partial new files, " +
                   std::to_string(total.renames_checked) + " renames checked flushed first; " +
                   std::to_string(total.open_findings) + " broken files in writers with an open finding" +
                   (total.open.empty() ? std::string() : " (open findings: " + std::to_string(total.open.size()) + ")"));
  for (const auto& o : total.open) std::printf("open finding: %s\n", o.c_str());
}

}  // namespace
}  // namespace qs::reliability

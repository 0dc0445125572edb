// The crash matrix over every writer, with its figure.
#include "crash_matrix.h"

#include <gtest/gtest.h>

#include "figures.h"

namespace qs::reliability {
namespace {

TEST(CrashMatrix, EveryWriterKilledAtEveryPointLeavesWholeFiles) {
  CrashFigures total;
  int writers = 0;
  for (const auto& c : writer_cases()) {
    CrashFigures f = run_crash_matrix(c, long_form() ? 1 : 1);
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
                   std::to_string(total.renames_checked) + " renames checked flushed first");
}

}  // namespace
}  // namespace qs::reliability

// The full disk at every block boundary of every writer, with its figure.
#include "full_disk.h"

#include <gtest/gtest.h>

#include "figures.h"

namespace qs::reliability {
namespace {

TEST(FullDisk, EveryWriterAtEveryBlockBoundaryShowsTheMessageAndLosesNothing) {
  FullDiskFigures total;
  int writers = 0;
  for (const auto& c : writer_cases()) {
    FullDiskFigures f = run_full_disk(c);
    EXPECT_GT(f.boundaries, 0u) << c.name;
    total += f;
    ++writers;
  }
  for (const auto& failure : total.failures) ADD_FAILURE() << failure;
  print_figure("full disk",
               std::to_string(writers) + " writers, " + std::to_string(total.boundaries) + " full-disk points, " +
                   std::to_string(total.messages_shown) + " with the message, " +
                   std::to_string(total.files_checked) + " files checked, " + std::to_string(total.files_broken) +
                   " files broken, " + std::to_string(total.partial_files) + " well-formed partial files, " +
                   std::to_string(total.cards_lost + total.cards_doubled) + " cards lost or doubled");
}

}  // namespace
}  // namespace qs::reliability

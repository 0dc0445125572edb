// The full disk at every block boundary of every writer, with its figure.
#include "full_disk.h"

#include <gtest/gtest.h>

#include <cstdio>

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
                   std::to_string(total.cards_lost + total.cards_doubled) + " cards lost or doubled; " +
                   std::to_string(total.open_findings) + " points in writers with an open finding" +
                   (total.open.empty() ? std::string() : " (open findings: " + std::to_string(total.open.size()) + ")"));
  for (const auto& o : total.open) std::printf("open finding: %s\n", o.c_str());
}

}  // namespace
}  // namespace qs::reliability

// The full disk at every block boundary of every writer, and its failed creates, flushes,
// closes and renames; one test a writer and harness, with their figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "disk_failures.h"
#include "figure_total.h"
#include "figures.h"
#include "full_disk.h"

namespace qs::reliability {
namespace {

std::string open_part(std::uint64_t open_findings, const std::vector<std::string>& open) {
  return "; " + std::to_string(open_findings) + " failures in writers with an open finding" +
         (open.empty() ? std::string() : " (open findings: " + std::to_string(open.size()) + ")");
}

std::string full_disk_figure(const FullDiskFigures& f, int writers) {
  return std::to_string(writers) + " writers, " + std::to_string(f.boundaries) + " full-disk points, " +
         std::to_string(f.messages_shown) + " with the message, " + std::to_string(f.files_checked) +
         " files checked, " + std::to_string(f.files_broken) + " files broken, " + std::to_string(f.partial_files) +
         " well-formed partial files, " + std::to_string(f.cards_lost + f.cards_doubled) +
         " cards lost or doubled; against the model: " + std::to_string(f.model.files_checked) + " files, " +
         std::to_string(f.model.files_wrong) + " wrong, " + std::to_string(f.model.cards_lost) + " cards lost" +
         open_part(f.open_findings, f.open);
}

std::string disk_failure_figure(const DiskFailureFigures& f, int writers) {
  return std::to_string(writers) + " writers, " + std::to_string(f.points) + " runs with an operation failing (" +
         std::to_string(f.creates) + " creates, " + std::to_string(f.flushes) + " flushes, " +
         std::to_string(f.closes) + " closes, " + std::to_string(f.renames) + " renames; ENOSPC and EIO each), " +
         std::to_string(f.changes_made) + " made the change all the same, " + std::to_string(f.reported) +
         " told of the failure, " + std::to_string(f.files_checked) + " files checked, " +
         std::to_string(f.files_broken) + " files broken, " + std::to_string(f.replays) + " replays, " +
         std::to_string(f.cards_lost + f.model.cards_lost) + " cards lost" + open_part(f.open_findings, f.open);
}

void print_full_disk(const FullDiskFigures& f, int writers) {
  print_figure("full disk", full_disk_figure(f, writers));
  for (const auto& o : f.open) std::printf("open finding: %s\n", o.c_str());
}
void print_disk_failures(const DiskFailureFigures& f, int writers) {
  print_figure("failed disk operations", disk_failure_figure(f, writers));
  for (const auto& o : f.open) std::printf("open finding: %s\n", o.c_str());
}
FigureTotal<FullDiskFigures>* const full_disk_total = FigureTotal<FullDiskFigures>::make(print_full_disk);
FigureTotal<DiskFailureFigures>* const disk_failure_total = FigureTotal<DiskFailureFigures>::make(print_disk_failures);

class FullDisk : public testing::TestWithParam<std::size_t> {};

TEST_P(FullDisk, AtEveryBlockBoundaryShowsTheMessageAndLosesNothing) {
  const WriterCase c = every_writer_case()[GetParam()];
  FullDiskFigures f = run_full_disk(c);
  EXPECT_GT(f.boundaries, 0u) << c.name;
  for (const auto& failure : f.failures) ADD_FAILURE() << failure;
  print_figure("full disk, " + c.name, full_disk_figure(f, 1));
  full_disk_total->add(f);
}

TEST_P(FullDisk, FailedCreatesFlushesClosesAndRenamesAreToldAndLoseNothing) {
  const WriterCase c = every_writer_case()[GetParam()];
  DiskFailureFigures f = run_disk_failures(c);
  EXPECT_GT(f.points, 0u) << c.name;
  for (const auto& failure : f.failures) ADD_FAILURE() << failure;
  print_figure("failed disk operations, " + c.name, disk_failure_figure(f, 1));
  for (const auto& o : f.open) std::printf("open finding: %s\n", o.c_str());
  disk_failure_total->add(f);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, FullDisk, testing::Range<std::size_t>(0, every_writer_case().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return test_name_of(every_writer_case()[info.param]);
                         });

}  // namespace
}  // namespace qs::reliability

namespace qs::reliability {
namespace {

// The open findings are real: FILE SORTING held to the rule without its finding fails it.
TEST(FailedDiskOperations, FailAWriterThatPutsAFileInPlaceAfterItsCloseFailed) {
  WriterCase c;
  for (auto& w : every_writer_case())
    if (w.name == "FILE SORTING") c = w;
  ASSERT_FALSE(c.disk_failure_open_finding.empty());
  c.disk_failure_open_finding.clear();
  DiskFailureFigures f = run_disk_failures(c);
  EXPECT_TRUE(std::any_of(f.failures.begin(), f.failures.end(), [](const std::string& s) {
    return s.find("TEMPFILE.CFD was put in place after its close failed") != std::string::npos;
  }));
  EXPECT_EQ(f.open_findings, 0u);
}

}  // namespace
}  // namespace qs::reliability

// The full disk at every block boundary of every writer, and its failed creates, flushes,
// closes and renames; one test a writer and harness, with their figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "disk_failures.h"
#include "figure_total.h"
#include "figures.h"
#include "full_disk.h"
#include "vocabulary/chain_exit.h"

namespace qs::reliability {
namespace {

// Ends both figure lines. The findings' texts are left out and only their number is given, so the
// figure stays on one line. Three failures and two findings give "; 3 failures in writers with an
// open finding (open findings: 2)", and an empty list drops the bracket.
std::string open_part(std::uint64_t open_findings, const std::vector<std::string>& open) {
  return "; " + std::to_string(open_findings) + " failures in writers with an open finding" +
         (open.empty() ? std::string() : " (open findings: " + std::to_string(open.size()) + ")");
}

// Lost and doubled cards are added into one number, so 1 lost and 2 doubled read "3 cards lost or
// doubled". The model's lost cards stay apart, being counted by a different check.
std::string full_disk_figure(const FullDiskFigures& f, int writers) {
  return std::to_string(writers) + " writers, " + std::to_string(f.boundaries) + " full-disk points, " +
         std::to_string(f.messages_shown) + " with the message, " + std::to_string(f.files_checked) +
         " files checked, " + std::to_string(f.files_broken) + " files broken, " + std::to_string(f.partial_files) +
         " well-formed partial files, " + std::to_string(f.cards_lost + f.cards_doubled) +
         " cards lost or doubled; against the model: " + std::to_string(f.model.files_checked) + " files, " +
         std::to_string(f.model.files_wrong) + " wrong, " + std::to_string(f.model.cards_lost) + " cards lost" +
         open_part(f.open_findings, f.open);
}

// Unlike the full-disk line, this one adds the model's lost cards to the harness's own.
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
// Both totals are made at static initialisation, before a test body runs, so the tests can call
// add on them without a check.
FigureTotal<FullDiskFigures>* const full_disk_total = FigureTotal<FullDiskFigures>::make(print_full_disk);
FigureTotal<DiskFailureFigures>* const disk_failure_total = FigureTotal<DiskFailureFigures>::make(print_disk_failures);

class FullDiskParts : public testing::TestWithParam<WriterPart> {};

TEST_P(FullDiskParts, AtEveryBlockBoundaryShowsTheMessageAndLosesNothing) {
  // The parameter holds an index and not the case itself, so every_writer_case() must give the
  // same order at each call: the test bodies and the test names look the writer up separately.
  const WriterCase c = every_writer_case()[GetParam().writer];
  const Share share = GetParam().share;
  FullDiskFigures f = run_full_disk(c, 1, share);
  // A part of a writer with fewer points than parts may have none.
  if (share.first()) {
    EXPECT_GT(f.boundaries, 0u) << c.name;
  }
  // ADD_FAILURE does not end the test, so one run reports every failure and the figures below are
  // still printed and added to the total.
  for (const auto& failure : f.failures) ADD_FAILURE() << failure;
  print_figure("full disk, " + part_name(c.name, share), full_disk_figure(f, 1));
  full_disk_total->add(f, share);
}

TEST_P(FullDiskParts, FailedCreatesFlushesClosesAndRenamesAreToldAndLoseNothing) {
  const WriterCase c = every_writer_case()[GetParam().writer];
  const Share share = GetParam().share;
  DiskFailureFigures f = run_disk_failures(c, 1, share);
  // A part of a writer with fewer points than parts may have none.
  if (share.first()) {
    EXPECT_GT(f.points, 0u) << c.name;
  }
  for (const auto& failure : f.failures) ADD_FAILURE() << failure;
  print_figure("failed disk operations, " + part_name(c.name, share), disk_failure_figure(f, 1));
  for (const auto& o : f.open) std::printf("open finding: %s\n", o.c_str());
  disk_failure_total->add(f, share);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, FullDiskParts, testing::ValuesIn(every_writer_part(every_writer_case().size())),
                         [](const testing::TestParamInfo<WriterPart>& info) {
                           // Parts count from 0 and names from 1: part 0 becomes "_part1". The
                           // suffix keeps apart the tests of one writer, since gtest needs unique
                           // names.
                           return test_name_of(every_writer_case()[info.param.writer]) + "_part" +
                                  std::to_string(info.param.share.part + 1);
                         });

}  // namespace
}  // namespace qs::reliability

namespace qs::reliability {
namespace {

// The harness catches a writer that takes a failed close as done: FILE SORTING's sorted file is
// written again after the run by a careless replace that closes without looking and renames.
TEST(FailedDiskOperations, FailAWriterThatPutsAFileInPlaceAfterItsCloseFailed) {
  WriterCase c;
  for (auto& w : every_writer_case())
    if (w.name == "FILE SORTING") c = w;
  // With an open finding the harness would count failures in open_findings, and the search of
  // f.failures below could miss them.
  ASSERT_TRUE(c.disk_failure_open_finding.empty());
  // The real run is copied out before c.run is replaced; the new lambda holds this copy and so
  // does not call itself.
  auto run = c.run;
  c.run = [run](HeadlessMachine& m) {
    // Running out of keys may end the writer's run; it is caught here so that the careless replace
    // still follows.
    try {
      run(m);
    } catch (const KeysExhausted&) {
    }
    Disk& disk = m.disk();
    // Answers Fail without asking, so a failing operation comes back to the code below as a result
    // and needs no key.
    disk.set_critical_error_handler([](std::uint8_t) { return CriticalAnswer::Fail; });
    FileHandle in = -1, out = -1;
    if (!disk.open("LIST.CFD", OpenMode::Read, in)) return;
    // One read takes at most 65536 bytes; got, not the buffer's size, decides how many are written
    // out again.
    std::vector<std::uint8_t> bytes(1 << 16);
    std::size_t got = 0;
    (void)disk.read(in, bytes.data(), bytes.size(), got);
    (void)disk.close(in);
    // If the create itself fails, LIST.CFD stays as the real writer left it.
    if (!disk.create("CARELESS.$$$", out)) return;
    std::size_t written = 0;
    (void)disk.write(out, bytes.data(), got, written);
    (void)disk.flush(out);
    (void)disk.close(out);  // the fault: its result not looked at
    (void)disk.replace("CARELESS.$$$", "LIST.CFD");
  };
  // A run that stops before the rename can leave this file behind, so it is listed with the
  // writer's other scratch files.
  c.scratch.push_back("CARELESS.$$$");
  DiskFailureFigures f = run_disk_failures(c);
  // Looks for this one message, because an unrelated failure would not show that the failed close
  // was noticed.
  EXPECT_TRUE(std::any_of(f.failures.begin(), f.failures.end(), [](const std::string& s) {
    return s.find("CARELESS.$$$ was put in place after its close failed") != std::string::npos;
  }));
  EXPECT_EQ(f.open_findings, 0u);
}

}  // namespace
}  // namespace qs::reliability

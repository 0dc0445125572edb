// The planted-link matrix over every writer of the crash matrix's catalogue (planted_links.h);
// one test a writer, with its figure.
#include <gtest/gtest.h>

#include <cstdio>

#include "figure_total.h"
#include "figures.h"
#include "planted_links.h"

namespace qs::reliability {
namespace {

// Card files found broken are left out of this figure; they show only as test failures.
std::string planted_figure(const PlantedLinkFigures& f, int writers) {
  return std::to_string(writers) + " writers, " + std::to_string(f.names) + " names, " +
         std::to_string(f.outside_changed) + " files outside changed";
}

void print_planted(const PlantedLinkFigures& f, int writers) { print_figure("planted links", planted_figure(f, writers)); }
FigureTotal<PlantedLinkFigures>* const planted_total = FigureTotal<PlantedLinkFigures>::make(print_planted);

class PlantedLinks : public testing::TestWithParam<std::size_t> {};

TEST_P(PlantedLinks, NoFileOutsideTheDirectoryChangesAndEveryFileIsWhole) {
  const WriterCase c = every_writer_case()[GetParam()];
  PlantedLinkFigures f = run_planted_links(c);
  EXPECT_GT(f.names, 0u) << c.name;
  // ADD_FAILURE does not end the test, so the figure is still printed and added to the total after
  // a failure.
  for (const auto& failure : f.failures) ADD_FAILURE() << failure;
  print_figure("planted links, " + c.name, planted_figure(f, 1));
  planted_total->add(f);
}

// Only an index reaches the test, and the catalogue is built afresh for the range, for each name
// and in each test. every_writer_case() must therefore give the same cases in the same order on
// each call, or a test would run under another writer's name.
INSTANTIATE_TEST_SUITE_P(EveryWriter, PlantedLinks, testing::Range<std::size_t>(0, every_writer_case().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return test_name_of(every_writer_case()[info.param]);
                         });

}  // namespace
}  // namespace qs::reliability

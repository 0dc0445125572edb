// The selection engine over the MASTER FILES of the run's list size, choosing by last name: an
// EXACT MATCH and an APPROXIMATE MATCH (one error allowed). Their peers, `grep -c -i -F` and
// `tre-agrep -1 -c -i` over the same cards' last names, one a line (LASTNAMES.TXT), are run by
// bench/run, which compares their counts with the cards selected here (the counter "selected").
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_data.h"
#include "cardstore/card_file.h"
#include "cardstore/file_slot.h"
#include "selection/selection_run.h"
#include "platform/headless_machine.h"
#include "ui/dialogue.h"

namespace {

using namespace qs;

constexpr const char* kName = "Smith";

void run_selection(benchmark::State& state, std::uint8_t control) {
  HeadlessMachine m((bench::prepared_dir() / "master").string());
  ui::Dialogue d(m);
  cardstore::FileSlotTable slots(m, d.screen());
  listops::SelectionCriteria criteria;
  criteria.control = control;
  criteria.fields = listops::control_field::kLastName;
  listops::store_pattern(criteria, kName);
  cardstore::SortDescriptor sort = cardstore::kStandardSortOrder;
  std::string other = "CARDFILE.CFD";
  auto card_block = std::make_unique<cardstore::BlockBuffer>();
  auto selection = std::make_unique<cardstore::BlockBuffer>();
  listops::SelectionSetup setup{d, slots, criteria, sort, other, *card_block, *selection, listops::kListSegmentSize, nullptr};
  std::int64_t selected = 0;
  for (auto _ : state) {
    selected = 0;
    listops::select_segments(setup, listops::select_kind::kExport,
                             [&](const listops::Segment& s) { selected += s.count; });
    benchmark::DoNotOptimize(selected);
  }
  state.counters["selected"] = static_cast<double>(selected);
  state.counters["cards"] = static_cast<double>(bench::bench_cards());
}

void BM_SelectExactLastName(benchmark::State& state) { run_selection(state, listops::selection::kExact); }
void BM_SelectApproximateLastName(benchmark::State& state) { run_selection(state, listops::selection::kApproximate); }

BENCHMARK(BM_SelectExactLastName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectApproximateLastName)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

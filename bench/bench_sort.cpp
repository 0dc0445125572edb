// Sorting a card file of the run's list size (a 160 MB file at 1,000,000 cards) by the standard
// order, against its peer, run by bench/run: GNU sort (LC_ALL=C, its default threads) on the same
// records as text lines, one tab-separated column per key of the standard order (ZIP code, city,
// company, last name, title, first name, address, Reference Nr, the text keys folded to capitals
// with -f) and the rest of the card after them, stable as the card sort is. The file is
// DISTINCT.CFD, which holds no same cards, so that the card sort (which keeps one of each) and
// GNU sort keep the same records; bench/run compares the sorted file with GNU sort's output. Both
// read their input from the page cache and write the whole sorted file beside, flushed and renamed
// over (the peer through qs_fsync). Each reports its peak memory (peak_MB): the card sort's own
// resident peak during the sort.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_data.h"
#include "cardstore/card_record.h"
#include "cardstore/card_sort.h"
#include "cardstore/file_slot.h"
#include "platform/headless_machine.h"
#include "ui/screen_unit.h"

namespace {

using namespace qs::cardstore;
namespace fs = std::filesystem;

std::uint64_t sort_cards() { return qs::bench::bench_cards(); }

// The unsorted card file without same cards, made once by the preparation of the run.
const fs::path& sort_dir() {
  static const fs::path dir = qs::bench::prepared_dir() / "sort";
  return dir;
}

// The peak resident memory of this process since the last reset, in MB. The reset first hands
// memory freed by earlier benchmarks back to the system, so that the peak is the sort's own.
void reset_peak_memory() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
}
double peak_memory_mb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

// state.range(0): the sort's memory budget as a part of the file's size (4: a quarter, as GNU
// sort's -S is given), 0 for the
// machine's default (the whole file in memory); a budget below the file's size sorts through
// scratch files. A quarter makes four runs at every size, so that the sizes compare.
void BM_SortCardFileStandardOrder(benchmark::State& state) {
  const fs::path& dir = sort_dir();
  CardSortOptions options;
  options.memory_budget =
      state.range(0) == 0 ? 0 : fs::file_size(dir / "DISTINCT.CFD") / static_cast<std::uint64_t>(state.range(0));
  double peak = 0;
  bool external = false;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(dir / "DISTINCT.CFD", dir / "LIST.CFD", fs::copy_options::overwrite_existing);
    qs::HeadlessMachine m(dir.string());
    qs::ui::ScreenUnit s(m);
    FileSlotTable slots(m, s);
    slots.set_name(slot::kTextFile, "LIST.CFD");
    if (!slots.open(slot::kTextFile) || !slots.read_header(slot::kTextFile)) {
      state.SkipWithError("cannot open LIST.CFD");
      return;
    }
    reset_peak_memory();
    state.ResumeTiming();
    CardSortResult r = sort_card_file(slots, slot::kTextFile, kStandardSortOrder, options);
    state.PauseTiming();
    peak = std::max(peak, peak_memory_mb());
    external = r.external;
    if (!r.complete()) {
      state.SkipWithError("the sort stopped");
      return;
    }
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = peak;
  state.counters["external"] = external ? 1 : 0;
  state.counters["cards"] = static_cast<double>(sort_cards());
}

BENCHMARK(BM_SortCardFileStandardOrder)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SortCardFileStandardOrder)->Name("BM_SortCardFileThroughScratchFiles")->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

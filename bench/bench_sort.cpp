// Sorting a card file of QUILLSET_BENCH_SORT_CARDS cards (default 1,000,000, a 160 MB file) by
// the standard order, against its peer: GNU sort (LC_ALL=C, its default threads) on the same
// records as text lines, one tab-separated column per key of the standard order (ZIP code, city,
// company, last name, title, first name, address, Reference Nr, the text keys folded to capitals
// with -f) and the rest of the card after them, stable as the card sort is. Both read their input
// from the page cache and write the whole sorted file; the card sort also drops duplicates,
// flushes TEMPFILE.CFD to disk and renames it over the file. Each reports its peak memory
// (peak_MB): the card sort's own resident peak during the sort, GNU sort's as a child process.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cardstore/card_generator.h"
#include "cardstore/card_record.h"
#include "cardstore/card_sort.h"
#include "cardstore/file_slot.h"
#include "platform/headless_machine.h"
#include "ui/screen_unit.h"

namespace {

using namespace qs::cardstore;
namespace fs = std::filesystem;

std::uint64_t sort_cards() {
  const char* s = std::getenv("QUILLSET_BENCH_SORT_CARDS");
  return s ? std::strtoull(s, nullptr, 10) : 1000000;
}

// The unsorted card file and its text-line twin, made once.
const fs::path& sort_dir() {
  static const fs::path dir = [] {
    const char* base = std::getenv("QUILLSET_BENCH_DIR");
    fs::path d = fs::path(base ? base : (fs::temp_directory_path() / "quillset-bench").string()) / "sort";
    fs::remove_all(d);
    fs::create_directories(d);
    std::string error;
    if (!generate_card_file((d / "SOURCE.CFD").string(), 7, sort_cards(), error)) {
      std::fprintf(stderr, "bench: %s\n", error.c_str());
      std::exit(1);
    }
    // The same cards as lines: the key columns of the standard order first.
    std::ifstream in(d / "SOURCE.CFD", std::ios::binary);
    std::ofstream out(d / "source.txt", std::ios::binary);
    in.seekg(32);
    std::string line;
    for (;;) {
      unsigned char count[2];
      if (!in.read(reinterpret_cast<char*>(count), 2)) break;
      int n = count[0] | (count[1] << 8);
      for (int i = 0; i < n; ++i) {
        CardRecord c;
        in.read(reinterpret_cast<char*>(c.bytes.data()), kCardSize);
        CardText t = unpack_text(c);
        char ref[8];
        std::snprintf(ref, sizeof ref, "%04u", c.ref_nr());
        line = zip_to_text(c);
        for (CardField f : {CardField::City, CardField::Company, CardField::LastName, CardField::Title,
                            CardField::FirstName, CardField::Street}) {
          line += '\t';
          line += t[f];
        }
        line += '\t';
        line += ref;
        for (CardField f : {CardField::Middle, CardField::State, CardField::Comments}) {
          line += '\t';
          line += t[f];
        }
        line += '\t' + phone_to_text(c) + '\t' + std::to_string(c.update_date()) + '\t' + std::to_string(c.date1()) +
                '\t' + std::to_string(c.date2()) + '\n';
        out << line;
      }
    }
    return d;
  }();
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

// state.range(0): the sort's memory budget in MB, 0 for the machine's default (the whole file in
// memory); a budget below the file's size sorts through scratch files.
void BM_SortCardFileStandardOrder(benchmark::State& state) {
  const fs::path& dir = sort_dir();
  CardSortOptions options;
  options.memory_budget = static_cast<std::uint64_t>(state.range(0)) << 20;
  double peak = 0;
  bool external = false;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(dir / "SOURCE.CFD", dir / "LIST.CFD", fs::copy_options::overwrite_existing);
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

void BM_GnuSortTextLines(benchmark::State& state) {
  const fs::path& dir = sort_dir();
  const std::string cmd = "LC_ALL=C sort -s -t \"$(printf '\\t')\" -k1,1 -k2,2f -k3,3f -k4,4f -k5,5f -k6,6f -k7,7f "
                          "-k8,8 -o '" + (dir / "sorted.txt").string() + "' '" + (dir / "source.txt").string() + "'";
  for (auto _ : state) {
    int rc = std::system(cmd.c_str());
    if (rc != 0) {
      state.SkipWithError("GNU sort failed");
      return;
    }
  }
  struct rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  state.counters["peak_MB"] = static_cast<double>(children.ru_maxrss) / 1024.0;
  state.counters["cards"] = static_cast<double>(sort_cards());
}

BENCHMARK(BM_SortCardFileStandardOrder)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SortCardFileStandardOrder)->Name("BM_SortCardFileThroughScratchFiles")->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_GnuSortTextLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

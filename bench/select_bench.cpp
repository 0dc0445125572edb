// The selection engine on generated MASTER FILES beside the standard text tools on the same cards
// exported one per line: an EXACT MATCH on last names beside `grep -c -F`, the APPROXIMATE MATCH
// beside `tre-agrep -1`. QUILLSET_BENCH_CARDS sets the number of cards (default 1,000,000) and
// QUILLSET_BENCH_DIR where the files are made (once; later runs reuse them).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "cardstore/card_file.h"
#include "cardstore/card_generator.h"
#include "cardstore/card_record.h"
#include "cardstore/file_slot.h"
#include "listops/selection_run.h"
#include "platform/headless_machine.h"
#include "ui/dialogue.h"

namespace {

namespace fs = std::filesystem;
using namespace qs;

constexpr std::uint64_t kSeed = 1986;
constexpr const char* kName = "Smith";

std::uint64_t bench_cards() {
  const char* s = std::getenv("QUILLSET_BENCH_CARDS");
  return s ? std::strtoull(s, nullptr, 10) : 1000000;
}

// The directory holding the MASTER FILES and LINES.TXT, made on first use.
const std::string& data_dir() {
  static const std::string dir = [] {
    const char* base = std::getenv("QUILLSET_BENCH_DIR");
    fs::path d = fs::path(base ? base : fs::temp_directory_path().string()) / ("select-" + std::to_string(bench_cards()));
    if (!fs::exists(d / "LINES.TXT")) {
      fs::create_directories(d);
      std::string error;
      if (!cardstore::generate_master_files(d.string(), kSeed, bench_cards(), error)) {
        std::fprintf(stderr, "gencards: %s\n", error.c_str());
        std::exit(1);
      }
      // The same cards as text, one card a line, MASTER FILE by MASTER FILE.
      std::ofstream out(d / "LINES.TXT.part", std::ios::binary);
      for (int digit = 0; digit <= 9; ++digit) {
        std::ifstream in(d / cardstore::master_file_name(digit), std::ios::binary);
        in.seekg(cardstore::kHeaderSize);
        for (;;) {
          unsigned char count[2];
          if (!in.read(reinterpret_cast<char*>(count), 2)) break;
          const int n = count[0] | (count[1] << 8);
          for (int i = 0; i < n; ++i) {
            cardstore::CardRecord c;
            in.read(reinterpret_cast<char*>(c.bytes.data()), cardstore::kCardSize);
            const cardstore::CardText t = cardstore::unpack_text(c);
            std::string line;
            for (const std::string& f : t.fields) line += f + ' ';
            line += cardstore::zip_to_text(c) + ' ' + cardstore::phone_to_text(c) + '\n';
            out << line;
          }
        }
      }
      out.close();
      fs::rename(d / "LINES.TXT.part", d / "LINES.TXT");
    }
    return d.string();
  }();
  return dir;
}

void run_selection(benchmark::State& state, std::uint8_t control) {
  HeadlessMachine m(data_dir());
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
  state.counters["cards"] = static_cast<double>(bench_cards());
}

void run_command(benchmark::State& state, const std::string& tool, const std::string& args) {
  if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) {
    state.SkipWithError((tool + " is not installed").c_str());
    return;
  }
  // Into a file: GNU grep stops at the first match when its output is /dev/null.
  const std::string cmd =
      tool + " " + args + " '" + kName + "' '" + data_dir() + "/LINES.TXT' >'" + data_dir() + "/COUNT.OUT'";
  for (auto _ : state) {
    const int rc = std::system(cmd.c_str());
    if (rc != 0) state.SkipWithError(("failed: " + cmd).c_str());
    benchmark::DoNotOptimize(rc);
  }
}

void BM_SelectExactLastName(benchmark::State& state) { run_selection(state, listops::selection::kExact); }
void BM_GrepCountFixed(benchmark::State& state) { run_command(state, "grep", "-c -F"); }
void BM_SelectApproximateLastName(benchmark::State& state) { run_selection(state, listops::selection::kApproximate); }
void BM_TreAgrepOneError(benchmark::State& state) { run_command(state, "tre-agrep", "-1 -c"); }

BENCHMARK(BM_SelectExactLastName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepCountFixed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SelectApproximateLastName)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TreAgrepOneError)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

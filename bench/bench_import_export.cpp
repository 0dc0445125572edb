// IMPORT and EXPORT of the run's list size against their peers, run by bench/run: sqlite3's
// ".import" of the same text (LIST.TXT) into a new database, and sqlite3 writing the same
// records as the same text, each flushed and renamed into place as ours is.
// Ours run the whole function as the user does, dialogue included, on a headless machine: the
// export from one card file through the shipped EXPTFORM.CFS, the import of that text through
// the shipped import format into a new card file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_data.h"
#include "cardstore/card_file.h"

namespace {

using namespace qs::cardstore;
namespace fs = std::filesystem;

using qs::bench::bench_cards;
using qs::bench::run_import_export;

// MEMBERS.CFD, the shipped formats and LIST.TXT (its export), made by the preparation of the run.
const std::string& bench_dir() {
  static const std::string dir = (qs::bench::prepared_dir() / "importexport").string();
  return dir;
}

void BM_ExportCards(benchmark::State& state) {
  const std::string& dir = bench_dir();
  for (auto _ : state) {
    run_import_export(dir, "{DOWN}{ENTER}OUT.TXT{ENTER}NMEMBERS{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{END}");
  }
  if (fs::file_size(fs::path(dir) / "OUT.TXT") != fs::file_size(fs::path(dir) / "LIST.TXT")) {
    state.SkipWithError("the export differs from the first one");
  }
}
BENCHMARK(BM_ExportCards)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportRecords(benchmark::State& state) {
  const std::string& dir = bench_dir();
  for (auto _ : state) {
    run_import_export(dir, "{ENTER}IMPTFORM.TXT{ENTER}LIST.TXT{ENTER}BACK{ENTER}");
  }
  const auto size = fs::file_size(fs::path(dir) / "BACK.CFD");
  const auto want = kHeaderSize + (bench_cards() + kCardsPerBlock - 1) / kCardsPerBlock * 2 + bench_cards() * kCardSize;
  if (size != want) state.SkipWithError("the import lost cards");
}
BENCHMARK(BM_ImportRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

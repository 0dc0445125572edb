// IMPORT and EXPORT of QUILLSET_BENCH_CARDS cards (default 1,000,000) against their peers:
// sqlite3's ".import" of the same records as CSV into a new database, and sqlite3's CSV output
// of them. Ours run the whole function as the user does, dialogue included, on a headless
// machine: the export from one card file through the shipped EXPTFORM.CFS, the import of that
// text through the shipped import format into a new card file. The files are made in
// QUILLSET_BENCH_DIR (default a directory under /tmp) before the first run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "cardstore/card_file.h"
#include "cardstore/card_generator.h"
#include "cardstore/dates.h"
#include "listops/import_export.h"
#include "listops/list_context.h"
#include "platform/chain_exit.h"
#include "platform/headless_machine.h"

namespace {

using namespace qs::cardstore;
namespace fs = std::filesystem;

std::uint64_t bench_cards() {
  const char* s = std::getenv("QUILLSET_BENCH_CARDS");
  return s ? std::strtoull(s, nullptr, 10) : 1000000;
}

std::string csv_field(std::string_view t) {
  std::string out = "\"";
  for (char c : t) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void run_function(const std::string& dir, const std::string& keys) {
  qs::HeadlessMachine m(dir, QUILLSET_DATA_DIR);
  m.set_idle_limit_seconds(30);
  auto ctx = std::make_unique<qs::listops::ListContext>(m);
  m.type(keys);
  qs::listops::import_export(*ctx);
}

// MEMBERS.CFD, the shipped formats, LIST.TXT (its export) and cards.csv (the same records).
const std::string& bench_dir() {
  static const std::string dir = [] {
    const char* base = std::getenv("QUILLSET_BENCH_DIR");
    fs::path d = fs::path(base ? base : (fs::temp_directory_path() / "quillset-bench").string()) / "importexport";
    fs::remove_all(d);
    fs::create_directories(d);
    std::string error;
    if (!generate_card_file((d / "MEMBERS.CFD").string(), 1, bench_cards(), error)) {
      std::fprintf(stderr, "bench: %s\n", error.c_str());
      std::exit(1);
    }
    for (const char* f : {"EXPTFORM.CFS", "IMPTFORM.TXT"}) fs::copy_file(fs::path(QUILLSET_DATA_DIR) / f, d / f);
    std::ofstream csv(d / "cards.csv", std::ios::binary);
    csv << "title,last,first,middle,company,street,city,state,zip,phone,date1,date2,updated,ref,comments\n";
    std::ifstream in(d / "MEMBERS.CFD", std::ios::binary);
    in.seekg(kHeaderSize);
    for (;;) {
      unsigned char count[2];
      if (!in.read(reinterpret_cast<char*>(count), 2)) break;
      for (int i = 0; i < (count[0] | (count[1] << 8)); ++i) {
        CardRecord c;
        in.read(reinterpret_cast<char*>(c.bytes.data()), kCardSize);
        const CardText t = unpack_text(c);
        for (const std::string& f : t.fields) {
          if (&f != &t.fields.back()) csv << csv_field(f) << ',';
        }
        csv << zip_to_text(c) << ',' << phone_to_text(c) << ',' << date_short_text(c.date1()) << ','
            << date_short_text(c.date2()) << ',' << date_short_text(c.update_date()) << ',' << c.ref_nr() << ','
            << csv_field(t.fields.back()) << '\n';
      }
    }
    csv.close();
    // The unsorted file's warning takes the first key after the file name.
    run_function(d.string(), "{DOWN}{ENTER}LIST.TXT{ENTER}NMEMBERS{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{END}");
    const std::string cmd = "cd '" + d.string() + "' && rm -f export.db && sqlite3 export.db '.mode csv' '.import cards.csv cards'";
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "bench: sqlite3 failed\n");
      std::exit(1);
    }
    return d.string();
  }();
  return dir;
}

void BM_ExportCards(benchmark::State& state) {
  const std::string& dir = bench_dir();
  for (auto _ : state) {
    run_function(dir, "{DOWN}{ENTER}OUT.TXT{ENTER}NMEMBERS{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{END}");
  }
  if (fs::file_size(fs::path(dir) / "OUT.TXT") != fs::file_size(fs::path(dir) / "LIST.TXT")) {
    state.SkipWithError("the export differs from the first one");
  }
}
BENCHMARK(BM_ExportCards)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_SqliteExportCsv(benchmark::State& state) {
  const std::string& dir = bench_dir();
  const std::string cmd = "cd '" + dir + "' && sqlite3 -csv export.db 'select * from cards' > out.csv";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("sqlite3 failed");
  }
}
BENCHMARK(BM_SqliteExportCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_ImportRecords(benchmark::State& state) {
  const std::string& dir = bench_dir();
  for (auto _ : state) {
    run_function(dir, "{ENTER}IMPTFORM.TXT{ENTER}LIST.TXT{ENTER}BACK{ENTER}");
  }
  const auto size = fs::file_size(fs::path(dir) / "BACK.CFD");
  const auto want = kHeaderSize + (bench_cards() + kCardsPerBlock - 1) / kCardsPerBlock * 2 + bench_cards() * kCardSize;
  if (size != want) state.SkipWithError("the import lost cards");
}
BENCHMARK(BM_ImportRecords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_SqliteImportCsv(benchmark::State& state) {
  const std::string& dir = bench_dir();
  const std::string cmd = "cd '" + dir + "' && sqlite3 import.db '.mode csv' '.import cards.csv cards'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(fs::path(dir) / "import.db");
    state.ResumeTiming();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("sqlite3 failed");
  }
}
BENCHMARK(BM_SqliteImportCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

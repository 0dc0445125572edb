// The label sheet lookup of a label run: a sheet of the LABELSHT.TXT tables, which never opens
// the glabels template database, against a maker's product that only the database has, which
// reads it whole (some 40 XML files). A program that prints no label sheet pays neither; one
// that prints on a sheet pays once, when its run begins.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "printing/label_sheet.h"
#include "printing/label_templates.h"
#include "platform/headless_machine.h"

namespace {

using namespace qs;

// A data directory without a LABELSHT.TXT of its own.
const std::string& work_dir() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / "quillset-bench-labelsheets";
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

void look_up(benchmark::State& state, const char* name) {
  HeadlessMachine m(work_dir(), QUILLSET_DATA_DIR);
  for (auto _ : state) {
    const listops::SheetLookup r = listops::look_up_label_sheet(m.disk(), name, std::nullopt);
    if (!r.sheet) {
      state.SkipWithError("no such sheet here (glabels-data missing?)");
      return;
    }
    benchmark::DoNotOptimize(r.sheet->across);
  }
}

void BM_LabelSheetFromTheTable(benchmark::State& state) { look_up(state, "letter-3x10"); }
void BM_LabelSheetFromTheDatabase(benchmark::State& state) { look_up(state, "Avery 5162"); }
BENCHMARK(BM_LabelSheetFromTheTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelSheetFromTheDatabase)->Unit(benchmark::kMillisecond);

}  // namespace

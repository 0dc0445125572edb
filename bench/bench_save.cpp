// Saving 200 new cards, spread over all ten ZIP digits, into MASTER FILES that hold
// QUILLSET_BENCH_CARDS cards (default 1,000,000), against its peer: copying the touched MASTER
// FILES with cp and flushing the copies to disk with sync. Both write every touched file anew
// and wait for the disk. The files are generated in QUILLSET_BENCH_DIR (default a directory
// under /tmp) before the first run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "cardstore/card_generator.h"
#include "cardstore/saving.h"
#include "platform/headless_machine.h"
#include "ui/screen_unit.h"

namespace {

using namespace qs::cardstore;
namespace fs = std::filesystem;

std::uint64_t bench_cards() {
  const char* s = std::getenv("QUILLSET_BENCH_CARDS");
  return s ? std::strtoull(s, nullptr, 10) : 1000000;
}

const std::string& master_dir() {
  static const std::string dir = [] {
    const char* base = std::getenv("QUILLSET_BENCH_DIR");
    fs::path d = fs::path(base ? base : (fs::temp_directory_path() / "quillset-bench").string()) / "master";
    fs::remove_all(d);
    fs::create_directories(d);
    fs::create_directories(d.parent_path() / "copies");
    std::string error;
    if (!generate_master_files(d.string(), 1, bench_cards(), error)) {
      std::fprintf(stderr, "bench: %s\n", error.c_str());
      std::exit(1);
    }
    return d.string();
  }();
  return dir;
}

void BM_Save200NewCards(benchmark::State& state) {
  const std::string& dir = master_dir();
  qs::HeadlessMachine m(dir);
  qs::ui::ScreenUnit s(m);
  FileSlotTable slots(m, s);
  auto entry = std::make_unique<BlockBuffer>(), change = std::make_unique<BlockBuffer>(),
       file = std::make_unique<BlockBuffer>();
  CardGenerator g(1000 + static_cast<std::uint64_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    entry->clear();
    for (int i = 0; i < 200; ++i) {
      CardRecord c = g.next();
      c.bytes[0] = static_cast<std::uint8_t>(i % 10);  // all ten MASTER FILES are touched
      c.set_state(CARD_INSERT);
      entry->append(c);
    }
    state.ResumeTiming();
    SaveOutcome r = save_pending_changes(slots, {*entry, *change, *file}, {}, false);
    if (!r.complete() || r.merge.finished.size() != 10) state.SkipWithError("the save did not complete");
  }
}
BENCHMARK(BM_Save200NewCards)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_CpSyncTouchedMasterFiles(benchmark::State& state) {
  const std::string& dir = master_dir();
  const std::string copies = (fs::path(dir).parent_path() / "copies").string();
  const std::string cmd = "cd '" + dir + "' && cp ZIP*.CFD '" + copies + "/' && cd '" + copies + "' && sync ZIP*.CFD";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp or sync failed");
  }
}
BENCHMARK(BM_CpSyncTouchedMasterFiles)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

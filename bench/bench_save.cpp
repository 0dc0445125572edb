// Saving 200 new cards, spread over all ten ZIP digits, into the MASTER FILES of the run's list
// size. Each save starts from the same files: save/ is linked to the untouched MASTER FILES again
// before it (saving writes a new version and renames it over the old name, so the originals
// never change). Its peer, copying the touched MASTER FILES with cp beside the copies and putting
// each in place with qs_fsync (flushed, renamed, the directory flushed), is run by bench/run: both
// write every touched file anew and wait for the disk as often.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_data.h"
#include "cardstore/card_generator.h"
#include "cardstore/saving.h"
#include "platform/headless_machine.h"
#include "ui/screen_unit.h"

namespace {

using namespace qs::cardstore;

void BM_Save200Changes(benchmark::State& state) {
  const auto& dir = qs::bench::prepared_dir();
  auto entry = std::make_unique<BlockBuffer>(), change = std::make_unique<BlockBuffer>(),
       file = std::make_unique<BlockBuffer>();
  CardGenerator g(1000);
  for (auto _ : state) {
    state.PauseTiming();
    qs::bench::relink_save_dir(dir);
    entry->clear();
    for (int i = 0; i < 200; ++i) {
      CardRecord c = g.next();
      c.bytes[0] = static_cast<std::uint8_t>((c.bytes[0] & 0xF0) | (i % 10));  // all ten MASTER FILES are touched
      c.set_state(CARD_INSERT);
      if (!entry->append(c)) state.SkipWithError("the entry buffer is full");  // 200 fill it exactly
    }
    qs::HeadlessMachine m((dir / "save").string());
    qs::ui::ScreenUnit s(m);
    FileSlotTable slots(m, s);
    state.ResumeTiming();
    SaveOutcome r = save_pending_changes(slots, {*entry, *change, *file}, {}, false);
    if (!r.complete() || r.merge.finished.size() != 10) state.SkipWithError("the save did not complete");
  }
  state.counters["cards"] = static_cast<double>(qs::bench::bench_cards());
}
BENCHMARK(BM_Save200Changes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

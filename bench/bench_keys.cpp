// What a user feels at the keyboard, on the headless machine (whose screen is only the cell
// buffer, so the figure is the program's own time per key; the terminal's drawing is measured by
// bench_redraw.cpp): 10,000 keys through the field editor (typing, cursor moves, deletions,
// insert mode), 10,000 arrow keys through the main panel, and about 10,000 keys typing cards into
// ADD NEW DATA of QSETCARD (the card form, its checks, and the holding file rewritten after
// every tenth card). The target: under 50 microseconds a key.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "cardeditor/qsetcard.h"
#include "panel/panel.h"
#include "vocabulary/chain_exit.h"
#include "platform/headless_machine.h"
#include "platform/key_script.h"
#include "ui/dialogue.h"
#include "ui/field_editor.h"

namespace {

using namespace qs;

constexpr int kKeys = 10000;

const std::string& work_dir() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / "quillset-bench-keys";
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

// 50 keys that leave the field and the cursor as they found them: 17 letters over what is
// there, 5 left, 4 deleted, 4 letters put in with insert mode on, 16 back, right and left again.
std::string field_pattern() {
  std::string k = "Mailing list no 4";
  for (int i = 0; i < 5; ++i) k += "{LEFT}";
  for (int i = 0; i < 4; ++i) k += "{DEL}";
  k += "{INS}club{INS}";
  for (int i = 0; i < 16; ++i) k += "{BS}";
  return k + "{RIGHT}{LEFT}";
}

void BM_FieldEditor10000Keys(benchmark::State& state) {
  std::string script;
  for (int i = 0; i < kKeys / 50; ++i) script += field_pattern();
  script += "{ENTER}";
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessMachine m(work_dir());
    ui::Dialogue d(m);
    m.type(script);
    std::string text;
    int row = 10, col = 12;
    state.ResumeTiming();
    ui::edit_field(d, text, row, col, 40, 0x06, ui::field::kAnyText);
    benchmark::DoNotOptimize(text);
    state.PauseTiming();
    if (m.keys_left() != 0) state.SkipWithError("the field ended early");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  state.counters["us_per_key"] = benchmark::Counter(static_cast<double>(state.iterations()) * kKeys * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FieldEditor10000Keys)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Panel10000Keys(benchmark::State& state) {
  // Round the honeycomb and across it, so that every cell is reached.
  const std::string round = "{UP}{RIGHT}{DOWN}{DOWN}{LEFT}{LEFT}{UP}{UP}{RIGHT}{DOWN}";
  std::string script;
  for (int i = 0; i < kKeys / 10; ++i) script += round;
  for (auto _ : state) {
    state.PauseTiming();
    HeadlessMachine m(work_dir());
    ui::Dialogue d(m);
    m.type(script);
    state.ResumeTiming();
    try {
      panel::run_main_panel(d, 0);
    } catch (const KeysExhausted&) {
    } catch (const ChainExit&) {
      state.SkipWithError("the panel ended");
    }
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  state.counters["us_per_key"] = benchmark::Counter(static_cast<double>(state.iterations()) * kKeys * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Panel10000Keys)->Unit(benchmark::kMillisecond)->UseRealTime();

// One card's keys through the form: Reference Nr, names, title, company, address, city,
// state, ZIP code, telephone, two dates and comments, each ended by ENTER; then the storing
// message's timed wait runs out.
std::string card_keys(int i) {
  const std::string n = std::to_string(i);
  return n + "{ENTER}Smith" + n + "{ENTER}Ann{ENTER}B{ENTER}Dr.{ENTER}Acme Widgets Inc{ENTER}" + n +
         " Main Street{ENTER}Atlanta{ENTER}GA{ENTER}" + std::to_string(10000 + i * 7919 % 89999) +
         "{ENTER}4045550" + std::to_string(100 + i % 900) + "{ENTER}{ENTER}{ENTER}Member since the spring meeting{ENTER}{WAIT 60}";
}

void BM_CardEntry10000Keys(benchmark::State& state) {
  std::string script;
  int cards = 0;
  HeadlessMachine probe(work_dir());
  while (probe.keys_left() < static_cast<std::size_t>(kKeys + cards)) {  // one WAIT a card is no key
    script += card_keys(cards);
    probe.type(card_keys(cards));
    ++cards;
  }
  const auto keys = static_cast<std::int64_t>(probe.keys_left()) - cards;
  const auto dir = std::filesystem::path(work_dir()) / "entry";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    HeadlessMachine m(dir.string());
    m.set_setting("QUILLSET_TODAY", "1988-01-05");
    m.type(script);
    state.ResumeTiming();
    try {
      cardeditor::run_qsetcard(m, 1);
      state.SkipWithError("QSETCARD ended");
    } catch (const KeysExhausted&) {
    }
  }
  state.SetItemsProcessed(state.iterations() * keys);
  state.counters["keys"] = static_cast<double>(keys);
  state.counters["cards_typed"] = cards;
}
BENCHMARK(BM_CardEntry10000Keys)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

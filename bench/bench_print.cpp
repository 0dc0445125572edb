// PRINTING to the printer file: every card of the MASTER FILES of the run's list size through
// the selection (ALL ENTRIES) into a label run (3-ACROSS) or a form-letter run, the bytes going
// to PRINTER.PRN through the real file printer, as QSETLIST prints on Linux by default. The
// print settings dialogue is answered by a key script; the counter of cards per second is the
// figure (the target: 1,000,000 cards in no more than 10 s).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_data.h"
#include "cardstore/card_file.h"
#include "cardstore/dates.h"
#include "cardstore/file_slot.h"
#include "cardstore/printer_parameters.h"
#include "selection/card_counter.h"
#include "printing/document.h"
#include "listops/list_help.h"
#include "printing/print_run.h"
#include "selection/selection_run.h"
#include "platform/headless_machine.h"
#include "vocabulary/printer.h"
#include "platform/terminal_printer_port.h"
#include "ui/dialogue.h"

namespace {

using namespace qs;
namespace fs = std::filesystem;

// The headless machine with the real printer: bytes appended to PRINTER.PRN in `printer_dir`.
class FilePrinterMachine : public HeadlessMachine {
 public:
  FilePrinterMachine(const std::string& data_dir, const std::string& printer_dir)
      : HeadlessMachine(data_dir), printer_(make_terminal_printer("", "", [printer_dir] { return printer_dir; })) {}
  Printer& printer() override { return *printer_; }

 private:
  std::unique_ptr<Printer> printer_;
};

// A one-page form letter with the usual merge codes.
std::string form_letter() {
  std::string t = "[Date]\r\n\r\n[Nameline]\r\n[Company]\r\n[Address]\r\n[Citystzip]\r\n\r\nDear [Title] [Lastname],\r\n\r\n";
  for (int i = 0; i < 4; ++i)
    t += "Our club meets again on the first Friday of the month, and we would be glad to see you\r\n"
         "there. Please bring this letter with you; it is your ticket for the evening.\r\n\r\n";
  return t + "Yours sincerely,\r\n\r\n\r\nThe Secretary\r\n[FF]";
}

enum class RunKind { Labels, FormLetters };

void print_all(benchmark::State& state, RunKind kind) {
  const fs::path& dir = bench::prepared_dir();
  const fs::path prn = dir / "PRINTER.PRN";
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(prn);
    auto m = std::make_unique<FilePrinterMachine>((dir / "master").string(), dir.string());
    ui::Dialogue d(*m, [](ui::Dialogue& dd, int n) { listops::list_help(dd, n); });
    cardstore::FileSlotTable slots(*m, d.screen());
    cardstore::PrinterParameters params = cardstore::PrinterParameters::defaults();
    std::uint8_t sample_n = 1;
    listops::SelectionCriteria criteria;  // ALL ENTRIES
    cardstore::SortDescriptor sort = cardstore::kStandardSortOrder;
    std::string other = "CARDFILE.CFD";
    auto card_block = std::make_unique<cardstore::BlockBuffer>();
    auto selection = std::make_unique<cardstore::BlockBuffer>();
    listops::SelectionSetup setup{d, slots, criteria, sort, other, *card_block, *selection,
                                  listops::kListSegmentSize, nullptr};
    listops::PrintEnvironment env{d, slots, params, sample_n, cardstore::today(*m)};
    auto doc = std::make_unique<listops::DocumentBuffer>();
    listops::MergeTable table;
    std::unique_ptr<listops::PrintRun> run;
    if (kind == RunKind::Labels) {
      m->type("{DOWN}{DOWN}{ENTER}N{DOWN}{ENTER}");  // 3-ACROSS, no option commands, ALL SELECTED
      run = std::make_unique<listops::LabelRun>(env);
    } else {
      const std::string text = form_letter();
      std::copy(text.begin(), text.end(), doc->raw.begin() + 2);
      doc->length = text.size();
      listops::prepare_document(*doc, params, table);
      m->type("{ENTER}{ENTER}N{DOWN}{ENTER}");  // margin and page length kept, ALL SELECTED
      run = std::make_unique<listops::DocumentRun>(env, *doc, table, false);
    }
    const std::uint8_t select = kind == RunKind::Labels ? listops::select_kind::kLabels : listops::select_kind::kLetters;
    state.ResumeTiming();
    listops::select_segments(setup, select, [&](const listops::Segment& seg) {
      if (seg.count > 0) listops::show_card_counter(d.screen(), 1, seg.count, seg.more, seg.size, seg.offset);
      const auto cards = std::span<const cardstore::CardRecord>(seg.count > 0 ? &seg.cards.card(0) : nullptr,
                                                                static_cast<std::size_t>(seg.count));
      if (!run->take(cards, seg.first)) seg.stop();
    });
    run->finish(run->escaped());
    (void)m->printer().flush();
    state.PauseTiming();
    if (run->escaped()) state.SkipWithError("the print run stopped");
    bytes = fs::exists(prn) ? fs::file_size(prn) : 0;
    run.reset();
    m.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bench::bench_cards()));
  state.counters["printer_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["cards"] = static_cast<double>(bench::bench_cards());
}

void BM_PrintLabels3Across(benchmark::State& state) { print_all(state, RunKind::Labels); }
void BM_PrintFormLetters(benchmark::State& state) { print_all(state, RunKind::FormLetters); }
BENCHMARK(BM_PrintLabels3Across)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrintFormLetters)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

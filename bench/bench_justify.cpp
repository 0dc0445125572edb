// JUSTIFY in the typewriter on a full work space of 390 lines: F5 on the first line of a
// document that is one paragraph (every line filled from the ones below), and the reformatting
// of the whole document in paragraphs of ten lines, as a change of the line width does. The
// lines are cut short at varied places, so that every one of them changes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/headless_machine.h"
#include "typewriter/editor.h"
#include "typewriter/justify.h"
#include "typewriter/layout_commands.h"
#include "typewriter/line_store.h"
#include "typewriter/typewriter.h"

namespace {

using namespace qs;
using namespace qs::typewriter;

std::vector<std::string> document(int paragraph_lines) {
  static const char* words[] = {"the", "club", "meets", "again", "on", "Friday,", "and", "we", "would", "be",
                                "glad", "to", "see", "you", "there.", "Please", "bring", "this", "letter:", "ticket"};
  std::mt19937 rng(5);
  std::vector<std::string> lines;
  for (int n = 1; n <= kWorkSpaceLines; ++n) {
    const std::size_t len = 25 + rng() % 45;
    std::string s;
    while (s.size() < len) {
      std::string w = words[rng() % 20];
      if (w.back() == ':') w.pop_back();  // a colon at a line's end would keep its break
      s += (s.empty() ? "" : " ") + w;
    }
    if (n % paragraph_lines == 0 || n == kWorkSpaceLines) s += static_cast<char>(kParagraphMark);
    lines.push_back(s);
  }
  return lines;
}

void load(Typewriter& tw, const std::vector<std::string>& lines) {
  for (int n = 1; n <= kWorkSpaceLines; ++n) tw.lines.clear(n);
  for (std::size_t i = 0; i < lines.size(); ++i) tw.lines.set(static_cast<int>(i) + 1, lines[i]);
  tw.last() = static_cast<int>(lines.size());
  tw.line() = 1;
  tw.column() = 1;
  tw.top() = 1;
}

const std::string& work_dir() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / "quillset-bench-justify";
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}

void BM_JustifyOneParagraphOf390Lines(benchmark::State& state) {
  const auto lines = document(kWorkSpaceLines);
  HeadlessMachine m(work_dir());
  Typewriter tw(m);
  start_editor(tw);
  int last = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load(tw, lines);
    state.ResumeTiming();
    justify_command(tw);
    last = tw.last();
  }
  state.counters["lines_after"] = last;
}
BENCHMARK(BM_JustifyOneParagraphOf390Lines)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_JustifyDocumentOf390Lines(benchmark::State& state) {
  const auto lines = document(10);
  HeadlessMachine m(work_dir());
  Typewriter tw(m);
  start_editor(tw);
  int last = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load(tw, lines);
    state.ResumeTiming();
    justify_document(tw);
    last = tw.last();
  }
  state.counters["lines_after"] = last;
}
BENCHMARK(BM_JustifyDocumentOf390Lines)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

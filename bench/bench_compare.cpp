// Comparing two cards under the standard order, on generated cards: random pairs (which the ZIP
// code mostly decides) and pairs that agree in every key up to the last, so that all eight keys
// and the nine string positions of both cards are worked through.
#include <benchmark/benchmark.h>

#include <vector>

#include "cardstore/card_compare.h"
#include "cardstore/card_generator.h"

namespace {

using namespace qs::cardstore;

std::vector<CardRecord> sample(std::size_t n) {
  CardGenerator g(11);
  std::vector<CardRecord> cards;
  for (std::size_t i = 0; i < n; ++i) cards.push_back(g.next());
  return cards;
}

void BM_CompareStandardOrder(benchmark::State& state) {
  const auto cards = sample(4096);
  const CardOrder order(kStandardSortOrder);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(compare_cards(cards[i & 4095], cards[(i * 7 + 1) & 4095], order));
    ++i;
  }
}
BENCHMARK(BM_CompareStandardOrder);

void BM_CompareStandardOrderAllKeysEqual(benchmark::State& state) {
  auto cards = sample(1024);
  std::vector<CardRecord> twins = cards;
  for (auto& t : twins) t.set_ref_nr(static_cast<std::uint16_t>(t.ref_nr() ^ 1));  // differ in the last key only
  const CardOrder order(kStandardSortOrder);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(compare_cards(cards[i & 1023], twins[i & 1023], order));
    ++i;
  }
}
BENCHMARK(BM_CompareStandardOrderAllKeysEqual);

}  // namespace

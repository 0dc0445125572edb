/*
 * Gathers cards in batch_ and, when it is full, flushed or destroyed, formats it in parallel and
 * writes the pieces in card order. The output stream must outlive the object.
 */
#include "cfdtool/card_text_batches.h"

#include <algorithm>

#include "cardstore/parallel_sort.h"

namespace qs::cfdtool {
namespace {

// About a megabyte of cards at a time.
constexpr std::size_t kBatchCards = 8192;

}  // namespace

CardTextBatches::CardTextBatches(std::ostream& out, Append append, int threads)
    : out_(out), append_(std::move(append)), threads_(std::max(threads, 1)) {
  batch_.reserve(kBatchCards);
  texts_.resize(static_cast<std::size_t>(threads_));
}

CardTextBatches::~CardTextBatches() { flush(); }

void CardTextBatches::add(const cardstore::CardRecord& card) {
  batch_.push_back(card);
  if (batch_.size() == kBatchCards) flush();
}

void CardTextBatches::flush() {
  if (batch_.empty()) return;
  const std::size_t n = batch_.size();
  // A small batch is not worth the threads.
  const int t = n < 512 ? 1 : threads_;
  cardstore::run_side_by_side(t, [&](int i) {
    std::string& text = texts_[static_cast<std::size_t>(i)];
    text.clear();
    // 1000 cards on 3 threads split into 0-332, 333-665 and 666-999, without gap or overlap. Each
    // thread touches only its own string, so no lock is needed.
    const std::size_t b = n * static_cast<std::size_t>(i) / static_cast<std::size_t>(t);
    const std::size_t e = n * static_cast<std::size_t>(i + 1) / static_cast<std::size_t>(t);
    for (std::size_t k = b; k < e; ++k) append_(batch_[k], text);
  });
  // Writing starts after all pieces are formatted, from this thread alone.
  for (int i = 0; i < t; ++i) out_.write(texts_[static_cast<std::size_t>(i)].data(), static_cast<std::streamsize>(texts_[static_cast<std::size_t>(i)].size()));
  batch_.clear();
}

}  // namespace qs::cfdtool

// A sort of a large array on several threads: the array is cut into one piece per thread, the
// pieces are sorted side by side, then merged pairwise, the merges of a round again side by side.
// The comparison must be a strict total order (the card sort ends every comparison with the
// card's place in the file), so the result is the same whatever the number of threads. Used by
// the card sort for files of many thousand cards.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace qs::cardstore {

// The threads worth starting for work spread over a machine of `cores` cores (as the machine
// tells them): one a core, at most 8.
inline int worker_threads(unsigned cores) { return static_cast<int>(std::clamp(cores, 1u, 8u)); }

// How many threads a sort of n elements is worth on a machine of `cores` cores (as the machine
// tells them): one below a few ten thousand elements, else one a core, at most 8.
inline int sort_threads_for(std::size_t n, unsigned cores) {
  if (n < 50000) return 1;
  return static_cast<int>(std::clamp(cores, 1u, 8u));
}

// Runs body(i) for i in [0, n) on threads, the first on the calling thread.
template <class Body>
void run_side_by_side(int n, Body body) {
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
  for (int i = 1; i < n; ++i) pool.emplace_back([&body, i] { body(i); });
  if (n > 0) body(0);
  for (auto& t : pool) t.join();
}

template <class T, class Less>
void parallel_sort(std::vector<T>& v, Less less, int threads) {
  const std::size_t n = v.size();
  int pieces = 1;
  while (pieces * 2 <= threads) pieces *= 2;
  if (pieces <= 1 || n < 4096) {
    std::sort(v.begin(), v.end(), less);
    return;
  }
  std::vector<std::size_t> bound(static_cast<std::size_t>(pieces) + 1);
  for (int i = 0; i <= pieces; ++i) bound[i] = n * static_cast<std::size_t>(i) / static_cast<std::size_t>(pieces);
  run_side_by_side(pieces, [&](int i) { std::sort(v.begin() + bound[i], v.begin() + bound[i + 1], less); });

  std::vector<T> work(n);
  std::vector<T>* from = &v;
  std::vector<T>* to = &work;
  for (int width = 1; width < pieces; width *= 2) {
    int merges = pieces / (2 * width);
    run_side_by_side(merges, [&](int m) {
      std::size_t a = bound[static_cast<std::size_t>(2 * m * width)];
      std::size_t b = bound[static_cast<std::size_t>((2 * m + 1) * width)];
      std::size_t c = bound[static_cast<std::size_t>((2 * m + 2) * width)];
      std::merge(from->begin() + a, from->begin() + b, from->begin() + b, from->begin() + c, to->begin() + a, less);
    });
    std::swap(from, to);
  }
  if (from != &v) v.swap(work);
}

}  // namespace qs::cardstore

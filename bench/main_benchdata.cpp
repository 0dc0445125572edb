// qs_benchdata: makes the cards of the benchmarks for one list size (see bench_data.h), so that
// bench/run can prepare every size before the first measurement.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_data.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("Usage: qs_benchdata DIR CARDS\n", stderr);
    return 2;
  }
  std::string error;
  if (!qs::bench::prepare_data(argv[1], std::strtoull(argv[2], nullptr, 10), error)) {
    std::fprintf(stderr, "qs_benchdata: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// qs_benchdata: makes the cards of the benchmarks for one list size (see bench_data.h), so that
// bench/run can prepare every size before the first measurement; with --sort-lines it writes a
// card file's cards as GNU sort's lines, to compare a sorted card file with GNU sort's output.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench_data.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--sort-lines") {
    qs::bench::print_sort_lines(argv[2], std::cout);
    return std::cout ? 0 : 1;
  }
  if (argc != 3) {
    std::fputs("Usage: qs_benchdata DIR CARDS\n       qs_benchdata --sort-lines FILE.CFD\n", stderr);
    return 2;
  }
  std::string error;
  if (!qs::bench::prepare_data(argv[1], std::strtoull(argv[2], nullptr, 10), error)) {
    std::fprintf(stderr, "qs_benchdata: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// gencards: writes synthetic cards from a seed, as the ten MASTER FILES of a directory or as one
// card file, for tests, benchmarks and trying the suite on a list of realistic size.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cardstore/card_generator.h"

namespace {

void usage(std::FILE* to) {
  std::fputs(
      "Usage: gencards [--seed S] --count N (--master DIR | --file F.CFD)\n"
      "Writes N synthetic cards: as the MASTER FILES ZIP0000.CFD to ZIP9090.CFD in DIR (standard\n"
      "order), or as one unsorted card file F.CFD. The same seed gives the same cards (default 1).\n",
      to);
}

// Rejects a minus sign up front because strtoull would accept "-1" and wrap it to a huge unsigned
// value. v is overwritten even when trailing text makes the result false: "12x" stores 12, but
// main then exits.
bool number(const char* s, std::uint64_t& v) {
  char* end = nullptr;
  if (!s || !*s || *s == '-') return false;
  v = std::strtoull(s, &end, 10);
  return *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1, count = 0;
  bool have_count = false;
  std::string master, file;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Null when the flag is the last argument; each branch that takes a value then fails its test
    // and control falls through to the bad argument exit.
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else if (a == "--seed" && number(v, seed)) {
      ++i;
    } else if (a == "--count" && number(v, count)) {
      // Tells an explicit --count 0 from a missing --count, since count is 0 in both cases.
      have_count = true;
      ++i;
    } else if (a == "--master" && v) {
      master = v;
      ++i;
    } else if (a == "--file" && v) {
      file = v;
      ++i;
    } else {
      std::fprintf(stderr, "gencards: bad argument '%s'\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }
  // Equal emptiness means both targets or neither were given, so past this check exactly one is
  // set.
  if (!have_count || master.empty() == file.empty()) {
    usage(stderr);
    return 2;
  }
  std::string error;
  bool ok = master.empty() ? qs::cardstore::generate_card_file(file, seed, count, error)
                           : qs::cardstore::generate_master_files(master, seed, count, error);
  if (!ok) {
    std::fprintf(stderr, "gencards: %s\n", error.c_str());
    // Generation failures exit with 1, usage errors with 2.
    return 1;
  }
  return 0;
}

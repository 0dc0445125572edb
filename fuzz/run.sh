#!/usr/bin/env bash
# Builds the fuzz targets with clang in BUILD_DIR (default build-fuzz) and runs each briefly on
# its seed corpus. Exit status 77 (skipped) when clang is not installed.
#
#   fuzz/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$src/build-fuzz}"
runs="${2:-20000}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzz targets skipped"
  exit 77
fi
cmake -S "$src" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-O1 -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
  -DQUILLSET_FUZZ=ON -DQUILLSET_TESTS=OFF -DQUILLSET_WERROR=OFF >/dev/null
cmake --build "$build" -j4 --target fuzz_card_file fuzz_date_parser fuzz_import_format fuzz_import_records \
  fuzz_card_readers >/dev/null
for target in card_file date_parser import_format import_records card_readers; do
  scratch="$build/fuzz-corpus-$target"
  mkdir -p "$scratch"
  echo "fuzz_$target: $runs runs"
  UBSAN_OPTIONS=halt_on_error=1 "$build/bin/fuzz_$target" -runs="$runs" -max_len=70000 -artifact_prefix="$build/" \
    "$scratch" "$src/fuzz/corpus/$target" 2>&1 | tail -n 3
  test "${PIPESTATUS[0]}" -eq 0
done

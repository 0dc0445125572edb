#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, ASan, UBSan) in BUILD_DIR (default build-fuzz)
# and runs each for SECONDS (default 3) on a scratch copy of its seed corpus, with the large
# seeds fuzz/make_seeds.cpp makes (files of several blocks, full tables and buffers), $JOBS
# targets at a time (default: every core). Prints each
# target's executions and findings and a last line, the fuzzing figure, with the totals of all
# the targets; a finding (a crash, a leak, a read past a buffer, undefined behaviour, two
# readings that disagree) is saved as BUILD_DIR/finding-TARGET-* and makes the exit status 1.
# Exit status 77 (skipped) when clang is not installed.
#
#   fuzz/run.sh [BUILD_DIR] [SECONDS]     the short pass of the test command: a few seconds a target
#   fuzz/run.sh build-fuzz 600            the long run: ten minutes a target
#   fuzz/run.sh --build-only [BUILD_DIR]  the build alone; --no-build runs what it built
#
# Every finding becomes a regression: copy the input into the target's corpus directory
# (fuzz/corpus/TARGET or fuzz/reliability/corpus/TARGET), which every build replays as a test,
# once the fault is mended.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
do_build=yes
do_run=yes
case "${1:-}" in
  --build-only) do_run=no; shift ;;
  --no-build) do_build=no; shift ;;
esac
build="${1:-$src/build-fuzz}"
seconds="${2:-3}"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzz targets skipped"
  exit 77
fi
targets=(card_file date_parser import_format import_records card_readers salvage label_sheets
         holding_replay printer_parameters zip_count document_merge typewriter_get)
if [ "$do_build" = yes ]; then
  cmake -S "$src" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS="-O1 -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" \
    -DQUILLSET_FUZZ=ON -DQUILLSET_TESTS=OFF -DQUILLSET_WERROR=OFF >/dev/null
  cmake --build "$build" -j"${JOBS:-4}" --target "${targets[@]/#/fuzz_}" make_fuzz_seeds >/dev/null
fi
[ "$do_run" = yes ] || exit 0
seeds="$build/fuzz-seeds"
"$build/bin/make_fuzz_seeds" "$seeds"
# The targets run side by side, as many at once as there are jobs; each writes its own log, and
# the figures are gathered from the logs in the targets' order once all have ended.
jobs="${JOBS:-$(nproc)}"
fuzz_one() {
  local target=$1 corpus scratch log status=0
  corpus="$src/fuzz/corpus/$target"
  [ -d "$corpus" ] || corpus="$src/fuzz/reliability/corpus/$target"
  scratch="$build/fuzz-corpus-$target"
  mkdir -p "$scratch"
  [ -d "$seeds/$target" ] && cp -f "$seeds/$target"/* "$scratch"/
  log="$build/fuzz-$target.log"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/bin/fuzz_$target" -max_total_time="$seconds" \
    -max_len=70000 -timeout=20 -artifact_prefix="$build/finding-$target-" -print_final_stats=1 \
    "$scratch" "$corpus" >"$log" 2>&1 || status=$?
  echo "$status" > "$log.status"
}
running=0
for target in "${targets[@]}"; do
  rm -f "$build/fuzz-$target.log.status"
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
total_runs=0
findings=0
for target in "${targets[@]}"; do
  log="$build/fuzz-$target.log"
  status=$(cat "$log.status" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  runs=${runs:-0}
  found=0
  if [ "$status" -ne 0 ]; then
    found=1
    grep -E 'ERROR|SUMMARY|runtime error|deadly signal' "$log" | head -5 || true
  fi
  echo "fuzz_$target: $runs executions, $found findings"
  total_runs=$((total_runs + runs))
  findings=$((findings + found))
done
echo "FIGURE fuzzing: ${#targets[@]} targets, $total_runs executions, $findings findings (${seconds}s a target)"
[ "$findings" -eq 0 ]

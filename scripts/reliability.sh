#!/usr/bin/env bash
# The reliability figures, one line each: the crash matrix, the faults planted to show it fails,
# the full disk and the failed disk operations, the planted links of a shared directory, fuzzing (every target), the whole suite under the
# sanitizers, two programs at once, the terminal, and the user's read-only files and links as an
# unprivileged user; then the open findings the harnesses report. Builds what it needs in build/
# (or $BUILD_DIR), the sanitizer tree in build-asan/ and the fuzz tree in build/fuzz-build/.
# QUILLSET_RELIABILITY=long runs the long forms (ten minutes of fuzzing a target; FUZZ_SECONDS
# sets it freely).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/build.sh >/dev/null
seconds=${FUZZ_SECONDS:-3}
[ "${QUILLSET_RELIABILITY:-}" = long ] && seconds=${FUZZ_SECONDS:-600}
figures=()
open_findings=()
status=0
# collect COMMAND...: runs it and keeps its figures (the totals: a test of one writer prints one
# of its own, "ITEM, WRITER: ...", which is left out) and its open findings.
collect() {
  local out
  out=$("$@" 2>&1) || status=1
  while IFS= read -r line; do figures+=("${line#FIGURE }"); done < <(grep -E '^FIGURE [^,:]*:' <<<"$out")
  while IFS= read -r line; do open_findings+=("$line"); done < <(grep '^open finding: ' <<<"$out" | sort -u)
  grep -q '^FIGURE ' <<<"$out" || { echo "$out" | tail -20; status=1; }
}
collect "$build/test-bin/test_reliability" --gtest_filter='*CrashMatrix.*'
collect "$build/test-bin/test_reliability" --gtest_filter='*PlantedFault.*'
collect "$build/test-bin/test_reliability" --gtest_filter='*FullDisk.*:*FullDiskParts.*'
collect "$build/test-bin/test_reliability" --gtest_filter='*PlantedLinks.*'
collect bash fuzz/run.sh "$build/fuzz-build" "$seconds"
sanitized=$(bash scripts/sanitize.sh 2>&1 | grep -E 'tests passed|tests failed out of' | tail -1 || true)
if [[ $sanitized =~ ([0-9]+)%\ tests\ passed,\ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
  figures+=("sanitizers: ${BASH_REMATCH[3]} tests of the whole suite under ASan and UBSan, ${BASH_REMATCH[2]} failed")
  [ "${BASH_REMATCH[2]}" = 0 ] || status=1
else
  figures+=("sanitizers: the sanitizer run did not finish")
  status=1
fi
# Two at once: the data lock's tests with real processes, passed or not.
lock_out=$("$build/test-bin/test_reliability" --gtest_filter='DataLock.*' 2>&1) || status=1
lock_passed=$(grep -c '^\[       OK \]' <<<"$lock_out" || true)
lock_failed=$(grep -c '^\[  FAILED  \] DataLock.* ms)$' <<<"$lock_out" || true)
figures+=("two at once: ${lock_passed} cases of card programs started together on one data directory passed (taking turns, no update lost, the wait message, ESC, a killed holder), ${lock_failed} failed")
collect bash tests/reliability/terminal_reliability.sh all "$(cd "$build/bin" && pwd)"
collect bash tests/reliability/read_only_files.sh "$(cd "$build/bin" && pwd)"
for f in "${figures[@]}"; do echo "$f"; done
if [ ${#open_findings[@]} -gt 0 ]; then
  printf '%s\n' "${open_findings[@]}" | sort -u
fi
exit $status

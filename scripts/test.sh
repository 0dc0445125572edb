#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test and the short
# fuzzing pass (fuzz/run.sh); then builds the README's install commands in Release in a fresh
# tree and checks the Debian package made from it (scripts/check-release.sh; RELEASE=off skips
# it); then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize.sh; SANITIZE=off skips it).
# $JOBS bounds the jobs of every step (default: every core).
#
# The steps after the plain build and its tests have build trees of their own, so they run beside
# it: the fuzz targets' build, the release check and the sanitizer pass start at once, each
# writing its own log, which is shown when the step has ended; the fuzzing runs come last. A step that fails shows its output and fails
# the script, whatever the others did; every step's outcome is listed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
export JOBS=${JOBS:-$(nproc)}
started=$SECONDS
build=${BUILD_DIR:-build}
logs=$(mktemp -d)
scratch=""
declare -A step_pid=()
steps=()
failed=()

cleanup() {
  local name
  for name in "${!step_pid[@]}"; do
    kill -TERM -- "-${step_pid[$name]}" 2>/dev/null || true
  done
  rm -rf "$logs"
  [ -z "$scratch" ] || rm -rf "$scratch"
}
trap cleanup EXIT

# The tests' scratch directories go on a RAM disk where there is one: the reliability tests write
# and remove card files by the ten thousand, and a disk's file system spends most of their time.
# Sticky and open to all, as /tmp is, for the tests that run a program as another user; a name
# as short as /tmp's, for the screens that show a test's directory in a field of their own.
if [ -z "${TEST_TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/qsXXXXXX)
  chmod 1777 "$scratch"
  export TMPDIR=$scratch
elif [ -n "${TEST_TMPDIR:-}" ]; then
  export TMPDIR=$TEST_TMPDIR
fi

# start_step NAME COMMAND...: runs COMMAND in the background, in a process group of its own,
# its output to its log.
start_step() {
  local name=$1
  shift
  steps+=("$name")
  setsid bash -c '"$@" > "$0.log" 2>&1; echo $? $SECONDS > "$0.status"' "$logs/$name" "$@" &
  step_pid[$name]=$!
}

# finish_step NAME [ALLOWED-STATUS]: waits for the step, shows its output and notes a failure
# (ALLOWED-STATUS: a status that is not one, such as 77, skipped).
finish_step() {
  local name=$1 allowed=${2:-0} status took
  wait "${step_pid[$name]}" || true
  unset "step_pid[$name]"
  read -r status took < "$logs/$name.status" 2>/dev/null || status=1
  echo "=== $name (status $status, ${took:-?} s) ==="
  cat "$logs/$name.log"
  if [ "$status" -ne 0 ] && [ "$status" -ne "$allowed" ]; then
    failed+=("$name (status $status)")
  fi
}

bash scripts/deps.sh

# The fuzz targets' build in its own clang tree (77: clang is missing) and the release check, at
# a lower priority than the test passes: nothing waits for them.
start_step fuzz-build nice -n 10 bash fuzz/run.sh --build-only "$build/fuzz-build"
if [ "${RELEASE:-on}" != off ]; then
  start_step release nice -n 10 bash scripts/check-release.sh
fi
if [ "${SANITIZE:-on}" != off ]; then
  start_step sanitize bash scripts/sanitize.sh
fi

# The plain pass, here in the foreground, a little behind the sanitizer pass: that one is the
# longer, and its tests the ones that end last.
steps+=(build)
if nice -n 5 bash scripts/build.sh -DQUILLSET_WERROR=ON -DQUILLSET_TESTS=ON; then
  echo "=== build ended at $((SECONDS - started)) s ==="
  steps+=(tests)
  (cd "$build" && nice -n 5 ctest --output-on-failure -j"$JOBS") || failed+=("tests (status $?)")
  echo "=== tests ended at $((SECONDS - started)) s ==="
else
  failed+=("build (status $?)")
fi

finish_step fuzz-build 77
if [ "${RELEASE:-on}" != off ]; then
  finish_step release
fi
if [ "${SANITIZE:-on}" != off ]; then
  finish_step sanitize
fi
# The short libFuzzer pass over every target, the targets side by side once everything else has
# ended: a few seconds a target, timed by the clock, so each has a core to itself.
if [ "$(cut -d' ' -f1 "$logs/fuzz-build.status" 2>/dev/null)" = 0 ]; then
  steps+=(fuzz)
  fuzz_status=0
  bash fuzz/run.sh --no-build "$build/fuzz-build" 3 || fuzz_status=$?
  [ "$fuzz_status" -eq 0 ] || failed+=("fuzz (status $fuzz_status)")
fi

echo "=== steps: ${steps[*]}; $((SECONDS - started)) s in all ==="
if [ ${#failed[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "every step passed"

#!/usr/bin/env bash
# The whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer, in its own
# build tree (default build-asan, or $SANITIZE_BUILD_DIR), at -O1 to keep it quick, with line
# tables only for debug information (-g1: what a sanitizer's report needs of it). The fuzz
# smoke runs are scripts/test.sh's own step (they build their own sanitized trees). Warnings are
# not errors here: the plain build already enforces them, and -O1 finds other ones.
#
#   scripts/sanitize.sh [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${SANITIZE_BUILD_DIR:-build-asan}
jobs=${JOBS:-$(nproc)}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DQUILLSET_SANITIZE=ON -DQUILLSET_WERROR=OFF -DQUILLSET_TESTS=ON >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
cd "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --output-on-failure -j"$jobs" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test and the short
# fuzzing pass (fuzz/run.sh); then builds the README's install commands in Release in a fresh
# tree and checks the Debian package made from it (scripts/check-release.sh; RELEASE=off skips
# it); then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (scripts/sanitize.sh; SANITIZE=off skips it).
# $JOBS bounds the jobs of every step (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DQUILLSET_WERROR=ON -DQUILLSET_TESTS=ON
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j"${JOBS:-$(nproc)}")
# The short libFuzzer pass over every target, in its own clang tree (77: clang is missing).
fuzz_status=0
bash fuzz/run.sh "${BUILD_DIR:-build}/fuzz-build" 3 || fuzz_status=$?
if [ "$fuzz_status" -ne 0 ] && [ "$fuzz_status" -ne 77 ]; then
  exit "$fuzz_status"
fi
if [ "${RELEASE:-on}" != off ]; then
  bash scripts/check-release.sh
fi
if [ "${SANITIZE:-on}" != off ]; then
  bash scripts/sanitize.sh
fi

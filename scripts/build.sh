#!/usr/bin/env bash
# Configures and builds QUILLSET incrementally into build/ (or $BUILD_DIR), with $JOBS jobs
# (default: every core).
#   scripts/build.sh [--programs] [CMAKE-OPTION...]
# --programs builds only the programs a user runs (what the demo needs), not the tests. CMake
# options (-DNAME=VALUE) are applied to the build tree, new or not; a new one is RelWithDebInfo.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
target=()
if [ "${1:-}" = --programs ]; then
  target=(--target programs)
  shift
fi
options=("$@")
if [ ! -f "$build/CMakeCache.txt" ]; then
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}")
fi
if [ ! -f "$build/CMakeCache.txt" ] || [ ${#options[@]} -gt 0 ]; then
  cmake -S . -B "$build" "${options[@]}" >/dev/null
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}" "${target[@]}"

#!/usr/bin/env bash
# Builds the suite exactly as the README tells a user to install it (Release, a fresh build
# tree, the compiler's warnings shown but not errors) and fails on any warning; then makes the
# Debian package there and checks it (tests/packaging/check_deb.sh): unpacked with dpkg-deb -x
# into a folder, the programs answer --version, the man pages render, the system files and the
# bash completion are there, quillset-demo makes a demo directory, no test program came along,
# no program carries a path of the build machine, and the package depends on the libraries the
# programs use.
#   scripts/check-release.sh [BUILD_DIR]     (default build-release)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-release}
fail() { echo "check-release: $*" >&2; exit 1; }

rm -rf "$dir"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The README's install commands, word for word; $JOBS, where set (a machine shared with others),
# bounds the jobs that the bare -j leaves open.
if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release && cmake --build "$dir" -j ${JOBS:+"$JOBS"}; } > "$log" 2>&1; then
  tail -40 "$log" >&2
  fail "the README's install commands do not build"
fi
if grep -E -q '(warning|error):' "$log"; then
  grep -E -B2 -A6 '(warning|error):' "$log" | head -60 >&2
  fail "the Release build shows compiler warnings"
fi
# No program is compiled with a path of this machine (a compiler may store a short string as
# immediates, so the binaries alone cannot show it).
if grep -o -E -- '-D[A-Za-z_0-9]+=[^ ]*' "$dir/compile_commands.json" | grep -F -e "$PWD" -e "$(cd "$dir" && pwd)"; then
  fail "a program is compiled with a path of this machine in a definition"
fi
bash tests/packaging/check_deb.sh "$dir" "$PWD" || exit 1
echo "check-release: the README's Release build and the Debian package are sound"

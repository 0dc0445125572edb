#!/usr/bin/env bash
# The demo's build (the `programs` target, which scripts/run-demo.sh builds) compiles the
# programs a user runs and nothing of the tests: a fresh tree with the tests switched on is
# asked, without building anything (make -n), what the target would compile and link.
#   programs_only_test.sh SOURCE_DIR CMAKE
set -euo pipefail
src=$1
cmake=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "programs_only_test: $*" >&2; exit 1; }
"$cmake" -S "$src" -B "$tree" -G "Unix Makefiles" -DQUILLSET_TESTS=ON > "$tree/configure.log" 2>&1 ||
  { cat "$tree/configure.log" >&2; fail "configure failed"; }
# A dry run cannot link what it has not built, so it goes on past those steps (-k) and its
# status says nothing; the commands it lists are what counts.
plan=$("$cmake" --build "$tree" --target programs -- -n -k 2>&1 || true)
for p in quillset qsettitl qsetmenu qsetcard qsetlist qsettype qsetnolf tourny letrswap wonders cfdtool; do
  grep -q -E -- "main_$p\.cpp\.o -c " <<<"$plan" || fail "the programs target does not compile $p"
done
if grep -E -- '(/tests/|test-bin/|gtest)' <<<"$plan" | grep -E -q -- '(-c |-o )'; then
  grep -E -- '(/tests/|test-bin/|gtest)' <<<"$plan" | head -5 >&2
  fail "the programs target compiles or links tests"
fi
echo "programs_only_test: ok"

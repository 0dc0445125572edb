#!/usr/bin/env bash
# Installs the build into a temporary prefix and looks at what arrived: the programs in bin/,
# the system files and the demo list in share/quillset/, the man pages in share/man/man1/, which
# man must render without a complaint (that part is left out where man is not installed). The
# installed cfdtool then checks the installed demo list.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_test: $*" >&2; exit 1; }

# cmake --install writes install_manifest.txt into the build tree: other tests install the
# same tree at the same time, so one at a time.
flock "$build/.install.lock" cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" || { cat "$prefix/install.log" >&2; fail "cmake --install failed"; }

for p in quillset qsettitl qsetmenu qsetcard qsetlist qsettype qsetnolf tourny letrswap wonders cfdtool; do
  if [ -e "$build/bin/$p" ]; then
    [ -x "$prefix/bin/$p" ] || fail "bin/$p was built but not installed"
  fi
done
[ -x "$prefix/bin/cfdtool" ] || fail "bin/cfdtool missing"
for p in demogen gencards qs_test_keyecho test_cfdtool; do
  [ ! -e "$prefix/bin/$p" ] || fail "bin/$p is a build helper and must not be installed"
done
# The programs' folder of the build holds no tests: the launcher runs what lies beside it.
[ -z "$(ls "$build/bin" | grep -E '^(test_|qs_test_|qs_replay_)' || true)" ] || fail "test programs in $build/bin"

share=$prefix/share/quillset
( cd "$src/data" && find . -type f ! -name '*.py' ! -name '*.sh' ) | while read -r f; do
  cmp -s "$src/data/$f" "$share/$f" || fail "share/quillset/${f#./} missing or different"
done
for d in 0 1 2 3 4 5 6 7 8 9; do
  [ -f "$share/demo/ZIP${d}0${d}0.CFD" ] || fail "demo MASTER FILE ZIP${d}0${d}0.CFD missing"
done
[ -f "$share/demo/RENEWAL.LTR" ] || fail "demo form letter missing"
[ -z "$(find "$share" -name '*.py')" ] || fail "a generator script was installed"

"$prefix/bin/cfdtool" check -q --master "$share/demo" || fail "the installed demo list does not pass cfdtool check"
cards=$("$prefix/bin/cfdtool" stat --master "$share/demo" | tail -1 | cut -f1)
[ "$cards" -ge 200 ] || fail "the demo list holds only $cards cards"

# A demo directory made by the installed quillset-demo from the installed list: all files
# there, a second run keeps changes.
demo=$prefix/demo-dir
"$prefix/bin/quillset-demo" "$demo"
[ "$(ls "$demo" | wc -l)" -eq 11 ] || fail "quillset-demo did not copy the demo list"
echo changed > "$demo/RENEWAL.LTR"
"$prefix/bin/quillset-demo" "$demo"
[ "$(cat "$demo/RENEWAL.LTR")" = changed ] || fail "quillset-demo overwrote a file the directory had"

pages=(quillset cfdtool qsetcard qsettitl qsetmenu qsetlist qsettype qsetnolf tourny letrswap wonders quillset-demo)
for page in "${pages[@]}"; do
  [ -e "$prefix/share/man/man1/$page.1.gz" ] || fail "man page $page.1.gz missing"
done
if ! command -v man > /dev/null; then
  echo "install_test: man is not installed; the rendering of the man pages is not checked"
  exit 0
fi
version=$("$prefix/bin/quillset" --version | sed 's/.* //')
for page in "${pages[@]}"; do
  out=$(MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man -l "$prefix/share/man/man1/$page.1.gz" 2> "$prefix/man.err" | col -b 2>/dev/null || true)
  [ ! -s "$prefix/man.err" ] || { cat "$prefix/man.err" >&2; fail "man -l $page.1.gz complained"; }
  grep -q "^[A-Z-]*(1)" <<<"$out" || fail "man -l $page.1.gz shows no heading"
  grep -q "^SYNOPSIS" <<<"$out" || fail "man -l $page.1.gz shows no SYNOPSIS"
  grep -q "^DESCRIPTION" <<<"$out" || fail "man -l $page.1.gz shows no DESCRIPTION"
  grep -q "QUILLSET $version" <<<"$out" || fail "man -l $page.1.gz does not name the version $version"
done
echo "install_test: ok"

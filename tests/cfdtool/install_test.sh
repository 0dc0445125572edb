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

cmake --install "$build" --prefix "$prefix" > "$prefix/install.log" || { cat "$prefix/install.log" >&2; fail "cmake --install failed"; }

for p in quillset qsettitl qsetmenu qsetcard qsetlist qsettype qsetnolf tourny letrswap wonders cfdtool; do
  if [ -e "$build/bin/$p" ]; then
    [ -x "$prefix/bin/$p" ] || fail "bin/$p was built but not installed"
  fi
done
[ -x "$prefix/bin/cfdtool" ] || fail "bin/cfdtool missing"
for p in demogen qs_test_keyecho; do
  [ ! -e "$prefix/bin/$p" ] || fail "bin/$p is a build helper and must not be installed"
done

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

# A demo directory made from the installed list: all files there, a second run keeps changes.
demo=$prefix/demo-dir
bash "$src/tools/make-demo-dir.sh" "$demo" "$share/demo"
[ "$(ls "$demo" | wc -l)" -eq 11 ] || fail "make-demo-dir.sh did not copy the demo list"
echo changed > "$demo/RENEWAL.LTR"
bash "$src/tools/make-demo-dir.sh" "$demo" "$share/demo"
[ "$(cat "$demo/RENEWAL.LTR")" = changed ] || fail "make-demo-dir.sh overwrote a file the directory had"

for page in quillset cfdtool; do
  [ -f "$prefix/share/man/man1/$page.1" ] || fail "man page $page.1 missing"
done
if ! command -v man > /dev/null; then
  echo "install_test: man is not installed; the rendering of the man pages is not checked"
  exit 0
fi
for page in quillset cfdtool; do
  out=$(MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man -l "$prefix/share/man/man1/$page.1" 2> "$prefix/man.err" | col -b 2>/dev/null || true)
  [ ! -s "$prefix/man.err" ] || { cat "$prefix/man.err" >&2; fail "man -l $page.1 complained"; }
  upper=$(echo "$page" | tr a-z A-Z)
  echo "$out" | grep -q "^$upper(1)" || fail "man -l $page.1 shows no $upper(1) heading"
  echo "$out" | grep -q "^SYNOPSIS" || fail "man -l $page.1 shows no SYNOPSIS"
done
echo "install_test: ok"

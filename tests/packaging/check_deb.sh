#!/usr/bin/env bash
# Makes the Debian package in a build tree with `cpack -G DEB` and checks what a user installs:
# unpacked with dpkg-deb -x into a folder, the programs answer --version with the project's
# version, the man pages render, the system files, the demo list and the bash completion are in
# place, quillset-demo makes a demo directory from the unpacked tree, no test program or build
# helper came along, no program carries a path of the build machine (the source or the build
# tree), and the package depends on the libraries the programs link.
#   check_deb.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
fail() { echo "check_deb: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB) > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$build"/quillset_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single quillset_*.deb in $build"
deb=${debs[0]}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Package)" = quillset ] || fail "the package is not called quillset"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libncursesw6 libcairo2 libfontconfig1 fonts-dejavu-core; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: '$depends'"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
programs=(quillset qsettitl qsetmenu qsetcard qsetlist qsettype qsetnolf tourny letrswap wonders cfdtool)
for p in "${programs[@]}"; do
  [ -x "$usr/bin/$p" ] || fail "usr/bin/$p missing"
  [ "$("$usr/bin/$p" --version)" = "$p (QUILLSET) $version" ] || fail "$p --version is not '$p (QUILLSET) $version'"
done
[ -x "$usr/bin/quillset-demo" ] || fail "usr/bin/quillset-demo missing"
extra=$(ls "$usr/bin" | grep -v -x -F -e quillset-demo "${programs[@]/#/-e}" || true)
[ -z "$extra" ] || fail "usr/bin holds more than the programs: $extra"
# Nothing in the package names the build machine's trees.
if grep -r -l -F -e "$src" -e "$build" "$root" > "$work/paths"; then
  fail "these files carry a path of the build machine: $(tr '\n' ' ' < "$work/paths")"
fi

share=$usr/share/quillset
for f in EXPTFORM.CFS IMPTFORM.TXT DRECFORM.CFS FONEFORM.CFS CARDFORM.CFS RLDXFORM.CFS wonders.bld demo/RENEWAL.LTR; do
  cmp -s "$src/data/$f" "$share/$f" || fail "share/quillset/$f missing or different"
done
[ -z "$(find "$share" -name '*.py' -o -name '*.sh' -o -name CMakeLists.txt)" ] || fail "a generator script was packaged"
"$usr/bin/cfdtool" check -q --master "$share/demo" || fail "the packaged demo list does not pass cfdtool check"
[ -f "$usr/share/bash-completion/completions/cfdtool" ] || fail "the bash completion of cfdtool is missing"

# quillset-demo from the unpacked tree finds the demo list beside it.
"$usr/bin/quillset-demo" "$work/demo" || fail "quillset-demo failed"
[ -f "$work/demo/ZIP5050.CFD" ] && [ -f "$work/demo/RENEWAL.LTR" ] || fail "quillset-demo made no demo directory"

man1=$usr/share/man/man1
for page in quillset cfdtool qsetcard qsettitl qsetmenu qsetlist qsettype qsetnolf tourny letrswap wonders quillset-demo; do
  [ -e "$man1/$page.1.gz" ] || fail "man page $page.1.gz missing"
done
out=$(MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man -l "$man1/quillset.1.gz" 2> "$work/man.err" | col -b)
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man -l quillset.1.gz complained"; }
grep -q "^QUILLSET(1)" <<<"$out" || fail "man quillset shows no QUILLSET(1) heading"
grep -q "QUILLSET $version" <<<"$out" || fail "man quillset does not show the version $version"
echo "check_deb: $(basename "$deb") is sound"

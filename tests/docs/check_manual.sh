#!/usr/bin/env bash
# The README, the man pages and the programs' --help tell the same: every setting of the README's
# table of environment variables is in every program's --help and in quillset(1); every option
# the README names is in some program's --help and some man page; every man page in the source
# tree carries the project's version.
#   check_manual.sh SOURCE_DIR BIN_DIR VERSION
set -u
src=$1 bin=$2 version=$3
programs="quillset qsettitl qsetmenu qsetcard qsetlist qsettype qsetnolf tourny letrswap wonders cfdtool"
# Options of other programs the README names: cmake's (the build section) and soffice's (the tests).
foreign="--build --install --prefix --headless --convert-to"
fail=0
bad() { echo "check_manual: $*" >&2; fail=1; }

# The man pages' text as it reads: roff's escaped hyphens as hyphens.
man_text() { sed -e 's/\\-/-/g' "$@"; }

settings=$(grep '^| `' "$src/README.md" | grep -o -E 'QUILLSET_[A-Z_]+|NO_COLOR' | sort -u)
[ -n "$settings" ] || bad "no settings found in the README's table"
declare -A help
for p in $programs; do
  help[$p]=$("$bin/$p" --help 2>&1) || bad "$p --help failed"
done
for s in $settings; do
  for p in $programs; do
    grep -q -- "$s" <<<"${help[$p]}" || bad "$p --help does not name $s"
  done
  man_text "$src/man/quillset.1" | grep -q -- "$s" || bad "quillset(1) does not name $s"
done

options=$(grep -o -E -- '--[a-z][a-z0-9-]*' "$src/README.md" | sort -u)
all_help=$(printf '%s\n' "${help[@]}")
all_man=$(man_text "$src"/man/*.1)
for o in $options; do
  case " $foreign " in *" $o "*) continue ;; esac
  grep -q -- "$o" <<<"$all_help" || bad "no program's --help names $o"
  grep -q -- "$o" <<<"$all_man" || bad "no man page names $o"
done

for page in "$src"/man/*.1; do
  grep -q '@[A-Z_]*@' "$page" && bad "$(basename "$page") holds an unreplaced @...@"
  grep -q "^\.TH .*\"QUILLSET $version\"" "$page" || bad "$(basename "$page") does not carry the version $version"
done
exit $fail

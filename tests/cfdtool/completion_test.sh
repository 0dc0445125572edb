#!/usr/bin/env bash
# The bash completion of cfdtool, driven as bash drives it (COMP_WORDS, COMP_CWORD, then the
# function): commands, each command's options, the sort keys after --keys as a comma list,
# find's values, card files; and the commands and sort keys it offers are those cfdtool --help
# names, so that a new command or key cannot be left out of it.
#   completion_test.sh COMPLETION_FILE CFDTOOL
set -uo pipefail
completion=$(realpath "$1")
cfdtool=$(realpath "$2")
export LC_ALL=C
fail() { echo "completion_test: $*" >&2; exit 1; }
# The script uses compopt, which exists only inside a completion; outside one it is a no-op.
compopt() { :; }
# shellcheck source=/dev/null
source "$completion"
complete -p cfdtool | grep -q _cfdtool || fail "no completion registered for cfdtool"

complete_line() {  # complete_line WORD...: the words, the last one being completed
  COMP_WORDS=(cfdtool "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _cfdtool
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {  # expect "WANT" WORD...
  local want=$1
  shift
  local got
  got=$(complete_line "$@")
  [ "$got" = "$want" ] || fail "cfdtool $* -> '$got', want '$want'"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch ZIP0000.CFD people.cfd notes.txt
mkdir lists

# The commands and sort keys --help names are all offered.
help=$("$cfdtool" --help)
commands=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | grep -E '^  [a-z]' | awk '{ print $1 }' | sort -u | tr '\n' ' ' | sed 's/ $//')
[ -n "$commands" ] || fail "no commands found in cfdtool --help"
offered=$(complete_line "" | tr ' ' '\n' | grep -v '^--' | sort -u | tr '\n' ' ' | sed 's/ $//')
[ "$offered" = "$commands" ] || fail "commands offered '$offered', cfdtool --help names '$commands'"
keys=$(sed -n '/^Sort keys:/,/^$/p' <<<"$help" | sed 's/^Sort keys://; s/(.*//' | tr ',' '\n' | tr -d ' .' | grep . | sort | tr '\n' ' ' | sed 's/ $//')
expect "$keys" sort ZIP0000.CFD --keys ""

expect "find" fi
expect "--field --fold --format" find --f
expect "--keys" sort --k
expect "--dropped" sort --d
expect "ZIP0000.CFD lists notes.txt people.cfd" sort people.cfd --dropped ""
expect "--help --master --quiet -q" check -
expect "last-name,city last-name,company" sort people.cfd --keys last-name,c
expect "csv" find --format c
expect "last-name,first-name" find --field last-name,f
expect "date1 date2" find --date-field d
expect "" find --zip ""
expect "in out" vcard ""
expect "--charset --dates --delimiter --force --help --wait" import -
expect "" sort people.cfd --wait ""
expect "mdy" import --dates m
expect "a4" pdf --paper a
expect "--auto-line-feed" pdf --a
expect "ZIP0000.CFD lists people.cfd" stat ""
expect "lists" dump --master ""
expect "ZIP0000.CFD lists notes.txt people.cfd" import ""
echo "completion_test: ok"

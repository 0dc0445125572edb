#!/usr/bin/env bash
# The real cfdtool on files in the forms other programs write, through pipes and on a real
# terminal: standard input for every file it reads, the exit codes, the scratch file a killed
# run leaves, and warnings that quote control bytes escaped (shown in tmux, skipped where tmux
# is missing). Usage: readers_test.sh CFDTOOL
set -euo pipefail
cfdtool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
socket="qs-readers-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  if command -v tmux > /dev/null; then tm kill-server 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "readers_test: FAIL: $*" >&2; exit 1; }
cd "$work"
export QUILLSET_TODAY=1988-01-05
mkdir tmp
export TMPDIR=$work/tmp  # where cfdtool keeps standard input while it reads it

# A spreadsheet's CSV of classic Mac OS: CR line ends, a quoted cell over two lines.
printf 'last_name,address,zip\rSmith,"1 Main St\rApt 4",60606\rLee,2 Oak,02134\r' > mac.csv
"$cfdtool" import mac.csv LIST.CFD 2> import.err || fail "import of CR-only CSV exited $?"
grep -q 'line 2: address: 1 line break' import.err || fail "no word of the line break: $(cat import.err)"

# Standard input for every file read, through real pipes.
[ "$(cat LIST.CFD | "$cfdtool" stat -)" = "$(printf '2\tstdin')" ] || fail "stat - did not count 2 cards"
cat LIST.CFD | "$cfdtool" check - | grep -q '^stdin: ok, 2 cards' || fail "check - did not pass the file"
"$cfdtool" dump - < LIST.CFD | grep -q ',Smith,,,,1 Main St Apt 4,' || fail "dump - lacks the joined address"
"$cfdtool" vcard out - < LIST.CFD | "$cfdtool" vcard in - BACK.CFD || fail "vcard out - | vcard in - failed"
cmp -s LIST.CFD BACK.CFD || fail "the vCard trip through pipes changed the cards"
[ -z "$(ls -A tmp)" ] || fail "a copy of standard input was left in TMPDIR"

# Exit codes: 1 for a problem with what was named, 2 for a wrong command line.
code() { set +e; "$@" > /dev/null 2>&1; echo $?; set -e; }
[ "$(code "$cfdtool" stat --master /nonexistent/lists)" = 1 ] || fail "--master on a missing directory is not exit 1"
[ "$(code sh -c "printf 'last_name\n' | '$cfdtool' import - EMPTY.CFD")" = 1 ] || fail "an import without a card is not exit 1"
[ ! -e EMPTY.CFD ] || fail "an import without a card wrote a file"
[ "$(code sh -c "printf 'last_name,date1\nLee,1/5/1988\n' | '$cfdtool' import - D.CFD")" = 1 ] || fail "an ambiguous date is not exit 1"
[ "$(code sh -c "printf 'last_name,date1\nLee,1/5/1988\n' | '$cfdtool' import --dates mdy - D.CFD")" = 0 ] || fail "--dates mdy"
[ "$(code "$cfdtool" import --dates dym mac.csv X.CFD)" = 2 ] || fail "a wrong date order is not exit 2"
[ "$(code "$cfdtool" import mac.csv "$(printf 'N%.0s' {1..28}).CFD")" = 1 ] || fail "a 32-character name was taken"

# A run killed with SIGKILL cannot clean up: its hidden scratch file stays until the next run.
sleep 60 &
victim=$!
kill -KILL "$victim"
wait "$victim" 2> /dev/null || true
: > ".cfdtool-$victim.CFD"
"$cfdtool" sort LIST.CFD --keys last-name > /dev/null || fail "sort failed"
[ ! -e ".cfdtool-$victim.CFD" ] || fail "the scratch file of the killed run is still there"
: > ".cfdtool-$victim.CFD"
"$cfdtool" import mac.csv LIST2.CFD 2> /dev/null || fail "import failed"
[ ! -e ".cfdtool-$victim.CFD" ] || fail "import left the scratch file of the killed run"

# On a real terminal: a header name holding ESC shows it as \x1b (no screen cleared), a BEL in
# a name becomes a blank.
command -v tmux > /dev/null || { echo "readers_test: ok (tmux is not installed: the terminal part is skipped)"; exit 0; }
printf 'last_name,na\033[2Jme\n%s\007X\n' "$(printf 'L%.0s' {1..30})" > nasty.csv
tm start-server \; set -g status off \; new-session -d -s qs -x 200 -y 20 \
  "cd '$work' && env -i PATH=/usr/bin:/bin TERM=xterm LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile"
sleep 0.3
tm send-keys -t qs -l "echo BEFORE; '$cfdtool' import nasty.csv N.CFD; echo AFTER"
tm send-keys -t qs Enter
for _ in $(seq 100); do
  tm capture-pane -p -t qs | grep -q '^AFTER' && break
  sleep 0.05
done
pane=$(tm capture-pane -p -t qs)
echo "$pane" | grep -q '^BEFORE' || fail "the warning cleared the screen: $pane"
echo "$pane" | grep -qF 'column "na\x1b[2Jme" is not a card field' || fail "ESC not shown escaped: $pane"
echo "$pane" | grep -qF 'last_name: 1 line break(s), tab(s) or control character(s) replaced by a blank' ||
  fail "BEL not replaced: $pane"
echo "readers_test: ok"

#!/usr/bin/env bash
# The terminal, for real: the card editor and the typewriter in a tmux server of their own.
# A window closed in the middle of ADD NEW DATA or REVIEW/CHANGE FILES (SIGHUP) leaves the
# holding file for the next start, which saves it; an interrupt and a termination give the
# terminal back as it was found; shrinking the window below 80 x 25 and enlarging it again on the
# card form, at a confirmation and on the panel loses nothing of what was typed. Usage:
#   terminal_reliability.sh TEST|all BIN_DIR
# "all" runs every test and prints the figure line. Skipped (77) where tmux is not installed.
set -euo pipefail

test_name=$1
bin=$2
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/../support/tmux.sh"

work=$(mktemp -d)
tmux_socket "qs-reliability-$$"
cleanup() {
  tm kill-server 2>/dev/null || true
  for _ in 1 2 3 4 5; do rm -rf "$work" 2>/dev/null && break; sleep 0.1; done
  return 0
}
trap cleanup EXIT

signals=0
resizes=0
fail() {
  echo "FAIL ($current): $*"
  echo "--- screen:"
  tm capture-pane -p -t qs 2>/dev/null || true
  exit 1
}
# A session running a plain shell in $work.
start_shell() { tmux_shell "$work" 80 25 xterm-256color QUILLSET_TODAY=1988-01-05 QUILLSET_SOUND=off; }
shell_pid() { pane_pid; }
# The program the pane's shell runs now (its only child).
child_of_shell() { pgrep -P "$(shell_pid)" >/dev/null; }
program_pid() {
  wait_until "a program started" 5 child_of_shell
  pgrep -P "$(shell_pid)" | head -1
}
# One card on the form: fields ended with ENTER, then the storing message passed with a key.
card() {
  local ref=$1 last=$2 f
  for f in "$ref" "$last" Lee "" "" "" "1 Main St" Atlanta GA 30301 "" "" "" ""; do
    [ -n "$f" ] && tm send-keys -t qs -l "$f"
    tm send-keys -t qs Enter
  done
  wait_for "the storing message" 'STORING THIS CARD'
  tm send-keys -t qs Space
  wait_gone "the storing message" 'STORING THIS CARD' 10
}
# REVIEW/CHANGE FILES of every card of the MASTER FILES, started with the given command prefix
# ("exec", "setpriv ..." or nothing); the selection dialogue is passed with its defaults.
review_every_card() {
  if [ "$1" = exec ]; then type_line "exec $bin/qsetcard 6"; else type_line "$1$bin/qsetcard 6; echo status=\$?"; fi
  wait_for "the search criteria" 'DEFINING FILE SEARCH CRITERIA'
  for k in Enter Enter Enter End; do key "$k"; done
}
# After clear: the prompt alone on the screen.
only_the_prompt() { [ "$(screen | grep -c .)" -le 1 ]; }
size_of() { if [ -f "$work/$1" ]; then stat -c %s "$work/$1"; else echo missing; fi; }
# Shrinks the window below 80 x 25 and enlarges it again; the screen must come back as it was.
shrink_and_enlarge() {
  local before after
  before=$(screen)
  tm resize-window -t qs -x 64 -y 20
  wait_for "the enlarge notice" 'enlarge the window to 80 x 25'
  [ -n "${1:-}" ] && tm send-keys -t qs -l "$1"  # typed while the notice stands: kept for later
  tm resize-window -t qs -x 72 -y 30
  wait_for "the notice again" 'enlarge the window to 80 x 25'
  tm resize-window -t qs -x 80 -y 25
  wait_gone "the notice" 'enlarge the window' 10
  if [ -z "${1:-}" ] && ! poll_until 5 screen_is "$before"; then
    after=$(screen)
    fail "the screen came back otherwise: $(diff <(echo "$before") <(echo "$after") | head -5)"
  fi
  resizes=$((resizes + 2))
}

hangup_during_add_new_data() {
  start_shell
  type_line "exec $bin/qsetcard 1"
  wait_for "the card form" 'ADD NEW DATA TO MASTER FILES'
  local pid
  pid=$(shell_pid)
  for i in $(seq 11); do card "$i" "Card$i"; done
  tm send-keys -t qs -l 12; tm send-keys -t qs Enter; tm send-keys -t qs -l Card12
  wait_for "the twelfth card" 'Card12'
  [ "$(size_of HOLDFORM.CFD)" = $((64 + 2 + 160 * 11)) ] || fail "holding file $(size_of HOLDFORM.CFD)"
  # The window is closed: the program gets SIGHUP.
  tm kill-server
  wait_exit "$pid"
  signals=$((signals + 1))
  [ "$(size_of HOLDFORM.CFD)" = $((64 + 2 + 160 * 11)) ] || fail "holding file after the hang-up: $(size_of HOLDFORM.CFD)"
  [ "$(size_of ZIP3030.CFD)" = missing ] || fail "ZIP3030.CFD written before the next start"
  # The next start saves the eleven stored cards before anything else.
  start_shell
  type_line "$bin/qsetcard 0; echo status=\$?"
  wait_for "the panel" 'Select function to be performed'
  tm send-keys -t qs Escape
  wait_for "the exit question" 'PLEASE CONFIRM-EXIT QUILLSET?'
  tm send-keys -t qs y
  wait_for "the end" '^status=7'
  [ "$(size_of ZIP3030.CFD)" = $((32 + 2 + 160 * 11)) ] || fail "ZIP3030.CFD $(size_of ZIP3030.CFD)"
  [ "$(size_of HOLDFORM.CFD)" = missing ] || fail "the holding file stayed"
  tm kill-server
}

# A window closed in the middle of REVIEW/CHANGE FILES: every change made (the holding file is
# written after each) is saved at the next start, once; nothing reaches the MASTER FILES before.
hangup_during_review() {
  "$bin/gencards" --count 40 --master "$work" >/dev/null
  cat "$work"/ZIP*.CFD | md5sum > "$work/masters.before"
  start_shell
  local pid i
  review_every_card exec
  pid=$(shell_pid)
  wait_for "the first card" 'Card 001 of'
  for i in $(seq 0 10); do
    tm send-keys -t qs F1
    wait_for "the card open for change" 'ENTER-Takes'
    tm send-keys -t qs Enter; tm send-keys -t qs -l "Changed$i"
    wait_for "the changed name" "Changed$i"
    tm send-keys -t qs PageDown
    wait_for "the card's confirmation" 'ARE YOU FINISHED EDITING THIS CARD'
    tm send-keys -t qs y
    wait_for "the next card" "Card $(printf %03d $((i + 2))) of"
  done
  [ "$(size_of HOLDFORM.CFD)" != missing ] && [ "$(size_of HOLDFORM.CFD)" -gt 64 ] ||
    fail "holding file $(size_of HOLDFORM.CFD)"
  cp "$work/HOLDFORM.CFD" "$work/holding.before"
  # The window is closed: the program gets SIGHUP.
  tm kill-server
  wait_exit "$pid"
  signals=$((signals + 1))
  cmp -s "$work/HOLDFORM.CFD" "$work/holding.before" || fail "the holding file changed at the hang-up"
  cat "$work"/ZIP*.CFD | md5sum | cmp -s - "$work/masters.before" || fail "MASTER FILES written before the next start"
  # The next start saves the eleven changes before anything else.
  start_shell
  type_line "$bin/qsetcard 0; echo status=\$?"
  wait_for "the panel" 'Select function to be performed'
  tm send-keys -t qs Escape
  wait_for "the exit question" 'PLEASE CONFIRM-EXIT QUILLSET?'
  tm send-keys -t qs y
  wait_for "the end" '^status=7'
  [ "$(size_of HOLDFORM.CFD)" = missing ] || fail "the holding file stayed"
  for i in $(seq 0 10); do
    [ "$(cat "$work"/ZIP*.CFD | grep -ao "Changed[0-9]*" | grep -cx "Changed$i")" = 1 ] || fail "Changed$i is not in the MASTER FILES once"
  done
  tm kill-server
}

# SIGTERM in the middle of a card: the program sees it at its next key wait, writes the holding
# file once more (a new version: another inode) with every stored card, and ends as the signal
# ends a program.
terminate_during_add_new_data() {
  start_shell
  type_line "$bin/qsetcard 1; echo status=\$?"
  wait_for "the card form" 'ADD NEW DATA TO MASTER FILES'
  card 1 Card1
  card 2 Card2
  tm send-keys -t qs -l 3; tm send-keys -t qs Enter; tm send-keys -t qs -l Card3
  wait_for "the third card" 'Card3'
  [ "$(size_of HOLDFORM.CFD)" = $((64 + 2 + 160 * 2)) ] || fail "holding file $(size_of HOLDFORM.CFD)"
  local inode pid
  inode=$(stat -c %i "$work/HOLDFORM.CFD")
  pid=$(program_pid)
  kill -TERM "$pid"
  wait_exit "$pid"
  wait_for "the status" '^status=143'
  signals=$((signals + 1))
  [ "$(size_of HOLDFORM.CFD)" = $((64 + 2 + 160 * 2)) ] || fail "holding file after SIGTERM: $(size_of HOLDFORM.CFD)"
  [ "$(stat -c %i "$work/HOLDFORM.CFD")" != "$inode" ] || fail "the holding file was not written on the way out"
  tm kill-server
}

# As an unprivileged user (setpriv; skipped where it is missing or this is not root): MASTER FILES
# of mode 0444 are read by REVIEW/CHANGE FILES, and ADD NEW DATA in a directory that user may not
# write says why it cannot start instead of going back to the panel without a word.
read_only_as_another_user() {
  if ! command -v setpriv >/dev/null || [ "$(id -u)" != 0 ]; then echo "skipped: no other user to become"; return 0; fi
  chmod 755 "$work"
  "$bin/gencards" --count 40 --master "$work" >/dev/null
  chmod 0444 "$work"/ZIP*.CFD
  chown 65534:65534 "$work"
  start_shell
  review_every_card "setpriv --reuid=65534 --regid=65534 --clear-groups "
  wait_for "the first card of the read-only files" 'Card 001 of'
  tm send-keys -t qs Escape
  wait_for "the quit question" 'QUIT' 5
  tm send-keys -t qs y
  wait_for "the panel" 'Select function to be performed'
  tm send-keys -t qs Escape
  wait_for "the exit question" 'PLEASE CONFIRM-EXIT QUILLSET?'
  tm send-keys -t qs y
  wait_for "the end" '^status='
  chown root:root "$work"
  chmod 0555 "$work"
  type_line "clear; setpriv --reuid=65534 --regid=65534 --clear-groups $bin/qsetcard 1; echo status=\$?"
  wait_for "the reason ADD NEW DATA cannot start" 'ACCESS DENIED-FILE OR DIRECTORY IS READ-ONLY'
  wait_for "the holding file named" 'FILE NOT CHANGED: HOLDFORM.CFD'
  [ "$(size_of HOLDFORM.CFD)" = missing ] || fail "a holding file was made"
  tm send-keys -t qs Space
  wait_for "the panel" 'Select function to be performed'
  tm send-keys -t qs Escape
  wait_for "the exit question" 'PLEASE CONFIRM-EXIT QUILLSET?'
  tm send-keys -t qs y
  wait_for "the end" '^status='
  # QSETNOLF on a read-only PRNPARAM.CFS: the reason on the screen, and below it once it ends.
  chmod 755 "$work"
  (cd "$work" && "$bin/qsetnolf" </dev/null 2>/dev/null)
  chmod 0444 "$work/PRNPARAM.CFS"
  local before
  before=$(md5sum < "$work/PRNPARAM.CFS")
  type_line "clear; setpriv --reuid=65534 --regid=65534 --clear-groups $bin/qsetnolf; echo status=\$?"
  wait_for "the reason on the screen" 'ACCESS DENIED-FILE OR DIRECTORY IS READ-ONLY'
  tm send-keys -t qs Space
  wait_for "the reason after the end" '^qsetnolf: FILE NOT CHANGED: PRNPARAM.CFS'
  wait_for "the status" '^status=1'
  [ "$(md5sum < "$work/PRNPARAM.CFS")" = "$before" ] || fail "PRNPARAM.CFS changed"
  tm kill-server
}

# One card of a MASTER FILE with its ZIP bytes damaged (AB CD): REVIEW names it with the file
# and card number, and the 35 cards after and around it are still found.
damaged_card_is_named() {
  { echo "last_name,zip"; for i in $(seq 10 45); do echo "Member$i,703$i"; done; } > "$work/in.csv"
  (cd "$work" && "$bin/cfdtool" import in.csv SEVEN.CFD >/dev/null && "$bin/cfdtool" sort SEVEN.CFD --standard >/dev/null)
  printf 'M' | dd of="$work/SEVEN.CFD" bs=1 seek=3 conv=notrunc status=none
  printf '\xab\xcd' | dd of="$work/SEVEN.CFD" bs=1 seek=$((32 + 2 + 160 + 1)) conv=notrunc status=none
  mv "$work/SEVEN.CFD" "$work/ZIP7070.CFD"
  start_shell
  review_every_card ""
  wait_for "the damaged card named" 'DAMAGED CARD SKIPPED: ZIP7070.CFD CARD 2'
  tm send-keys -t qs Space
  wait_for "every other card" 'Card 001 of 035 cards'
  tm kill-server
}

signals_give_the_terminal_back() {
  start_shell
  type_line "stty -g > before"
  wait_until "the terminal's modes noted" 5 test -s "$work/before"
  local sig pid
  for sig in INT TERM; do
    for program in "qsettype" "qsetcard 1"; do
      rm -f "$work/after"
      type_line "$bin/$program"
      wait_for "$program" 'MARGINS:|ADD NEW DATA'
      pid=$(program_pid)
      kill -"$sig" "$pid"
      wait_exit "$pid"
      # (bash drops the rest of a command line after an interrupted command)
      type_line "stty -g > after"
      wait_until "the shell after $sig" 5 test -s "$work/after"
      cmp -s "$work/before" "$work/after" || fail "modes after $sig to $program"
      signals=$((signals + 1))
      type_line "clear"
      wait_until "the cleared screen" 5 only_the_prompt
    done
  done
  # An interrupted ADD NEW DATA keeps its holding file for the next start too.
  [ -f "$work/HOLDFORM.CFD" ] || fail "no holding file after the interrupted card editor"
  tm kill-server
}

resize_loses_nothing() {
  start_shell
  type_line "$bin/qsetcard 1; echo status=\$?"
  wait_for "the card form" 'ADD NEW DATA TO MASTER FILES'
  tm send-keys -t qs -l 7; tm send-keys -t qs Enter
  tm send-keys -t qs -l Adams
  wait_for "the name" 'Adams'
  shrink_and_enlarge ""
  shrink_and_enlarge "son"
  wait_for "the name typed while small" 'Adamsson'
  tm send-keys -t qs Enter
  for f in Lee "" "" "" "1 Main St" Atlanta GA 30301 "" "" "" ""; do
    [ -n "$f" ] && tm send-keys -t qs -l "$f"
    tm send-keys -t qs Enter
  done
  wait_for "the storing message" 'STORING THIS CARD'
  tm send-keys -t qs Space
  wait_gone "the storing message" 'STORING THIS CARD' 10
  tm send-keys -t qs End
  wait_for "the confirmation" 'ARE YOU FINISHED EDITING THIS FILE?'
  shrink_and_enlarge ""
  tm send-keys -t qs y
  wait_for "the panel" 'Select function to be performed'
  shrink_and_enlarge ""
  tm send-keys -t qs Escape
  wait_for "the exit question" 'PLEASE CONFIRM-EXIT QUILLSET?'
  tm send-keys -t qs y
  wait_for "the end" '^status=7'
  [ "$(size_of ZIP3030.CFD)" = $((32 + 2 + 160)) ] || fail "ZIP3030.CFD $(size_of ZIP3030.CFD)"
  grep -q 'Adamsson' "$work/ZIP3030.CFD" || fail "the card lost what was typed while the window was small"
  # The typewriter too: text typed, the window shrunk and enlarged, the text still there.
  type_line "clear; $bin/qsettype; echo status=\$?"
  wait_for "the typewriter" 'MARGINS:'
  tm send-keys -t qs -l "Dear member, the meeting is on Friday."
  wait_for "the text" 'Dear member, the meeting is on Friday.'
  shrink_and_enlarge ""
  shrink_and_enlarge " Bring a friend."
  wait_for "the text typed while small" 'Friday. Bring a friend.'
  tm kill-server
}

# A shared data directory (1777) where a colleague (nobody) has put links at the names ADD NEW
# DATA and the save make, to files outside that only the user may write: the cards are saved all
# the same, nothing outside changes, and while the card editor holds the directory cfdtool's
# sort waits, says so, and changes nothing.
planted_links_in_a_shared_directory() {
  if ! command -v setpriv >/dev/null || [ "$(id -u)" != 0 ]; then echo "skipped: no other user to become"; return 0; fi
  local outside colleague="setpriv --reuid=65534 --regid=65534 --clear-groups"
  outside=$(mktemp -d)
  chmod 755 "$outside"
  chmod 1777 "$work"
  for n in HOLDFORM.\$\$\$ TEMPFILE.CFD ZIP3030.\$\$\$; do
    echo "only the user writes this" > "$outside/$n"
    chmod 600 "$outside/$n"
  done
  md5sum "$outside"/* > "$work/outside.before"
  $colleague ln -s "$outside/HOLDFORM.\$\$\$" "$work/HOLDFORM.\$\$\$"
  $colleague ln -s "$outside/TEMPFILE.CFD" "$work/TEMPFILE.CFD"
  $colleague ln -s "$outside/ZIP3030.\$\$\$" "$work/ZIP3030.\$\$\$"
  start_shell
  type_line "exec $bin/qsetcard 1"
  wait_for "the card form" 'ADD NEW DATA TO MASTER FILES'
  local pid
  pid=$(shell_pid)
  card 1 Card1
  card 2 Card2
  tm kill-server
  wait_exit "$pid"
  start_shell
  type_line "$bin/qsetcard 0; echo status=\$?"
  wait_for "the panel" 'Select function to be performed'
  # The card editor holds the directory: cfdtool's sort waits the second it is told to, then fails.
  local out status=0
  out=$("$bin/cfdtool" sort "$work/ZIP3030.CFD" --standard --wait 1 2>&1) || status=$?
  [ "$status" = 1 ] || fail "cfdtool sort under the card editor: status $status ($out)"
  grep -q 'in use by another program; waiting up to 1 second' <<<"$out" || fail "cfdtool did not say it waits: $out"
  tm send-keys -t qs Escape
  wait_for "the exit question" 'PLEASE CONFIRM-EXIT QUILLSET?'
  tm send-keys -t qs y
  wait_for "the end" '^status=7'
  tm kill-server
  md5sum -c --quiet "$work/outside.before" || fail "a file outside the directory changed"
  [ "$(ls "$outside" | wc -l)" = 3 ] || fail "a file was made outside the directory"
  [ -f "$work/ZIP3030.CFD" ] && [ ! -L "$work/ZIP3030.CFD" ] || fail "ZIP3030.CFD is no file of the directory"
  [ "$(size_of ZIP3030.CFD)" = $((32 + 2 + 160 * 2)) ] || fail "ZIP3030.CFD $(size_of ZIP3030.CFD)"
  [ "$(stat -c %U "$work/ZIP3030.CFD")" = root ] || fail "ZIP3030.CFD belongs to $(stat -c %U "$work/ZIP3030.CFD")"
  "$bin/cfdtool" sort "$work/ZIP3030.CFD" --standard >/dev/null || fail "cfdtool sort after the card editor ended"
  rm -rf "$outside"
}

# A printer command that does not end (a stuck spooler) holds nobody: three seconds after the
# typewriter ends the screen says it is still printing, ESC gives it up and the command is ended.
printer_still_printing_at_the_end() {
  start_shell
  type_line "clear; QUILLSET_PRINTER='|sleep 4242' $bin/qsettype; echo status=\$?"
  wait_for "the typewriter" 'MARGINS:'
  tm send-keys -t qs -l "Hello"; tm send-keys -t qs Enter
  tm send-keys -t qs F9
  wait_for "the services" 'F10-Print'
  tm send-keys -t qs F10
  wait_for "the options question" 'PRINTER OPTION COMMANDS'
  tm send-keys -t qs n
  wait_gone "the options question" 'PRINTER OPTION COMMANDS'
  tm send-keys -t qs Escape
  wait_for "the exit question" 'CONFIRM-EXIT TYPEWRITER'
  tm send-keys -t qs y
  wait_for "the still-printing message" 'STILL PRINTING - Press ESC to stop the printer' 10
  tm send-keys -t qs Escape
  wait_for "the end" '^status=0'
  ! pgrep -f '^sleep 4242' >/dev/null || fail "the printer command is still running"
  tm kill-server
}

run_one() {
  current=$1
  rm -rf "${work:?}"/* 2>/dev/null || true
  "$1"
  echo "ok: $1"
}

case $test_name in
  all)
    for t in hangup_during_add_new_data hangup_during_review terminate_during_add_new_data read_only_as_another_user damaged_card_is_named signals_give_the_terminal_back resize_loses_nothing planted_links_in_a_shared_directory printer_still_printing_at_the_end; do
      run_one "$t"
    done
    echo "FIGURE terminal: $signals signals (window closed, interrupt, terminate) with the terminal given back and the holding file kept, $resizes window shrinks and enlargements below 80 x 25, 0 keys or cards lost, 0 crashes"
    ;;
  hangup_during_add_new_data | hangup_during_review | terminate_during_add_new_data | read_only_as_another_user | damaged_card_is_named | signals_give_the_terminal_back | resize_loses_nothing | planted_links_in_a_shared_directory | printer_still_printing_at_the_end)
    run_one "$test_name"
    ;;
  *) echo "unknown test $test_name"; exit 2 ;;
esac

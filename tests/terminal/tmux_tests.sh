#!/usr/bin/env bash
# Terminal tests: the real binaries in a tmux server of their own (its own socket), driven
# with send-keys and read with capture-pane. Usage: tmux_tests.sh TEST QUILLSET KEYECHO SYSDIR
# (SYSDIR: the shipped files, drive A:). The suite's cases run the real quillset and the
# programs beside it, each in a data directory of the test's own.
set -euo pipefail

test_name=$1
quillset=$2
keyecho=$3
sysdir=${4:-}
bin=$(dirname "$quillset")

command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
source "$(dirname "$0")/../support/tmux.sh"

work=$(mktemp -d)
tmux_socket "qs-test-$$-$test_name"
cleanup() {
  tm kill-server 2>/dev/null || true
  # The shell and the programs in the pane may still be finishing their last writes there.
  for _ in 1 2 3 4 5; do
    rm -rf "$work" 2>/dev/null && break
    sleep 0.1
  done
  return 0
}
trap cleanup EXIT

# A tmux session of the given size running a plain shell in $work, with the pane's TERM.
start_session() { tmux_shell "$work" "$1" "$2" "$3"; }

line1="QUILLSET must be started up from the active drive and directory."
line2="After QUILLSET loads, you may change the active drive or directory."

# quillset copied alone into an empty folder; the shell notes its modes before and after.
run_quillset_alone() {
  mkdir -p "$work/alone"
  cp "$quillset" "$work/alone/quillset"
  type_line "cd alone; echo MARK-BEFORE; stty -g > ../before; ./quillset; echo status=\$?; stty -g > ../after"
}

expect_start_directory_lines() {
  wait_for "the start-directory lines" "^$line1" 5
  [ "$(screen_line 0)" = "$line1" ] || fail "row 0: $(screen_line 0)"
  [ "$(screen_line 1)" = "$line2" ] || fail "row 1: $(screen_line 1)"
}

expect_terminal_as_found() {
  wait_for_file "$work/after" . 5
  cmp -s "$work/before" "$work/after" || fail "terminal modes changed: $(cat "$work/before") / $(cat "$work/after")"
  screen | grep -q '^MARK-BEFORE$' || fail "the shell's screen was not given back"
  if screen | grep -q "$line1"; then fail "the program's screen stayed behind"; fi
}

# keyecho's keys.log after the keys, without the pid line.
logged_keys() { grep -v '^pid' "$work/keys.log" | tr '\n' ' '; }

# The suite in $work/data (made here) with the given settings; the shell notes its end.
run_suite() {
  mkdir -p "$work/data"
  type_line "cd '$work/data'; env QUILLSET_SYSDIR='$sysdir' $* '$quillset'; echo status=\$?; cd '$work'"
}

# Everything the pane's programs write to the terminal, byte for byte, from now on.
record() { record_output "$work/out.raw"; }
# Byte offsets in the recorded output: of each bell, and of the first TEXT.
bell_offsets() { LC_ALL=C grep -obUa $'\a' "$work/out.raw" | cut -d: -f1 || true; }
first_offset() { LC_ALL=C grep -obUaF -- "$1" "$work/out.raw" | head -1 | cut -d: -f1; }
last_offset() { LC_ALL=C grep -obUaF -- "$1" "$work/out.raw" | tail -1 | cut -d: -f1; }
# The recording has reached TEXT (tmux writes it a little after the screen shows it).
recorded() { [ -f "$work/out.raw" ] && LC_ALL=C grep -qaF -- "$1" "$work/out.raw"; }
wait_recorded() { wait_until "'$1' in the recorded output" 5 recorded "$1"; }
more_bells_than() { [ "$(bell_offsets | wc -l)" -gt "$1" ]; }
# The recording has stopped growing: a program waiting for a key has had all it wrote recorded.
recording_settled() {
  local last=-1 size same=0
  while [ $same -lt 3 ]; do
    size=$(stat -c %s "$work/out.raw" 2>/dev/null || echo 0)
    if [ "$size" = "$last" ]; then same=$((same + 1)); else same=0; fi
    last=$size
    sleep "$tmux_poll_seconds"
  done
}

at_panel() { wait_for "the main panel" 'Select function to be performed' 10; }
start_to_panel() {
  wait_for "the title" 'Press a key to start QUILL-SET' 10
  key Enter
  at_panel
}

# ALT+F7 on a panel (or F7 in a program) to DIR: the prompt shows the directory it starts in.
change_directory_to() {
  local from=$1 to=$2 how=$3
  key "$how"
  wait_for "the prompt in $from" "Directory: $from" 5
  tm send-keys -t qs -l "$to"
  key Enter
}

leave_suite() {
  at_panel
  key Escape
  wait_for "the exit question" 'PLEASE CONFIRM-EXIT QUILLSET' 5
  key y
  wait_for "the end of the suite" '^status=0' 10
}

run_keyecho() {
  rm -f "$work/keys.log"
  type_line "$*$keyecho; echo status=\$?"
  wait_for "keyecho" '^READY' 5
}

# The keys of the PC as tmux sends them for its key names; then raw bytes for ESC-then-F7
# (ALT+F7) and a typed character code page 437 has (e acute, 0x82) and one it lacks (euro).
check_keys() {
  run_keyecho ""
  local keys=(F1 F5 F10 C-F1 C-F10 M-F7 M-F1 Home End PPage NPage IC DC Up Down Left Right
              C-Left C-Right C-PPage C-NPage BTab BSpace Tab Enter a)
  for k in "${keys[@]}"; do tm send-keys -t qs "$k"; done
  wait_for_file "$work/keys.log" '^o97$' 5
  tm send-keys -t qs Escape
  wait_for_file "$work/keys.log" '^o27$' 5
  tm send-keys -t qs -H 1b 1b 5b 31 38 7e
  tm send-keys -t qs -l "é€z"
  tm send-keys -t qs Q
  wait_for 'the shell after keyecho' '^status=0' 5
  local expected="x59 x63 x68 x94 x103 x110 x104 x71 x79 x73 x81 x82 x83 x72 x80 x75 x77 x115 x116 x132 x118 x15 o8 o9 o13 o97 o27 x110 o130 o122 o81 "
  [ "$(logged_keys)" = "$expected" ] || fail "keys: $(logged_keys)
expected: $expected"
}

case $test_name in
  start_directory_times_out)
    # Without a key the message stands (quillset still runs while it shows) and then goes by
    # itself.
    start_session 80 25 xterm-256color
    run_quillset_alone
    expect_start_directory_lines
    [ "$(pane_command)" = quillset ] || fail "quillset ended as soon as the message showed (the pane runs: $(pane_command))"
    wait_for "the end of quillset" '^status=' 20
    [ "$(screen | grep '^status=')" = "status=0" ] || fail "exit status"
    expect_terminal_as_found
    ;;

  start_directory_ends_at_a_key)
    # A key ends the wait and is used up there: the shell after it never sees it.
    start_session 80 25 tmux-256color
    run_quillset_alone
    expect_start_directory_lines
    [ "$(pane_command)" = quillset ] || fail "quillset ended before the key"
    tm send-keys -t qs x
    wait_for "the end of quillset" '^status=0$' 20
    wait_for_file "$work/after" . 5
    if screen | grep -q '^\$ *x'; then fail "the key that ended the wait reached the shell"; fi
    expect_terminal_as_found
    ;;

  small_window)
    # tmux does not honour the resize request, so the notice stands until the window grows.
    start_session 80 24 xterm-256color
    run_quillset_alone
    wait_for "the enlarge notice" '^enlarge the window to 80 x 25' 5
    tm resize-window -t qs -x 80 -y 25
    expect_start_directory_lines
    tm send-keys -t qs x
    wait_for "the end of quillset" '^status=0$' 3
    expect_terminal_as_found
    ;;

  keys_xterm)
    start_session 80 25 xterm-256color
    check_keys
    ;;

  keys_tmux)
    # The pane's TERM as tmux sets it by default.
    start_session 80 25 "$(tm start-server \; show -gv default-terminal)"
    check_keys
    ;;

  rendering)
    start_session 80 25 xterm-256color
    run_keyecho ""
    screen | grep -q '^READY BLUE HIGH ╔═╗' || fail "code page 437 as Unicode"
    # Yellow (bright) on blue in colour.
    tm capture-pane -e -p -t qs | head -1 | grep -Eq $'\e\\[[0-9;]*(93|1;33|33;1)[0-9;]*;44m|\e\\[[0-9;]*44[0-9;]*m' ||
      fail "no colour: $(tm capture-pane -e -p -t qs | head -1 | cat -v)"
    tm send-keys -t qs Q
    wait_for 'the shell' '^status=0' 5
    tm send-keys -t qs C-l
    # Monochrome: no colours at all; the background attribute shows as reverse video.
    run_keyecho "NO_COLOR=1 "
    first=$(tm capture-pane -e -p -t qs | head -1)
    grep -q $'\e\\[7m' <<<"$first" || fail "no reverse video in monochrome: $(cat -v <<<"$first")"
    if grep -Eq $'\e\\[[0-9;]*4[0-7]m' <<<"$first"; then fail "colours in monochrome: $(cat -v <<<"$first")"; fi
    tm send-keys -t qs Q
    wait_for 'the shell' '^status=0' 5
    tm send-keys -t qs C-l
    # The 40-column mode: each cell two columns wide, lines running on through the second.
    type_line "$keyecho 40; echo status=\$?"
    wait_for "keyecho in 40 columns" '^R E A D Y' 5
    screen | grep -q '^R E A D Y   B L U E   H I G H   ╔═══╗' || fail "40-column cells: $(screen_line 0)"
    tm send-keys -t qs F1
    wait_for "a key in 40 columns" '^x 5 9' 3
    tm send-keys -t qs Q
    wait_for 'the shell' '^status=0' 5
    ;;

  suspend_and_signals)
    start_session 80 25 xterm-256color
    type_line "stty -g > before"
    wait_for_file "$work/before" . 3
    # CTL+Z stops it as job control does, fg brings its screen back.
    run_keyecho ""
    tm send-keys -t qs C-z
    wait_for "the shell after the stop" 'Stopped' 5
    type_line "stty -g > stopped; fg"
    wait_for "the screen again" '^READY' 5
    tm send-keys -t qs a
    wait_for_file "$work/keys.log" '^o97$' 3
    cmp -s "$work/before" "$work/stopped" || fail "modes while stopped"
    # A crash, a hang-up, an interrupt and a termination: each gives the terminal back.
    for sig in SEGV TERM INT HUP ABRT; do
      pid=$(sed -n 's/^pid //p' "$work/keys.log")
      kill -"$sig" "$pid"
      # (bash drops the rest of the command line after an interrupted command)
      wait_for "the shell after $sig" '^status=[1-9]|^\$$' 5
      rm -f "$work/after"
      type_line "stty -g > after; clear"
      wait_for_file "$work/after" . 3
      cmp -s "$work/before" "$work/after" || fail "modes after $sig"
      if [ "$sig" != ABRT ]; then run_keyecho ""; fi
    done
    ;;

  directory_passes)
    # ALT+F7 on the panel, then each program in turn: the card editor starts in the new
    # directory (its holding file goes there), the list operations see it and change it, the
    # typewriter sees that change and makes its own, and the panel after it has that one.
    start_session 80 25 xterm-256color
    mkdir -p "$work/other"
    run_suite
    start_to_panel
    change_directory_to "$work/data" "$work/other" M-F7
    key Up
    key Enter
    wait_for "the card form" 'ADD NEW DATA TO MASTER FILES' 10
    [ -f "$work/other/HOLDFORM.CFD" ] || fail "no holding file in the directory changed to"
    [ ! -e "$work/data/HOLDFORM.CFD" ] || fail "the holding file went to the start directory"
    key End
    wait_for "the finish question" 'ARE YOU FINISHED EDITING THIS FILE' 5
    key y
    at_panel
    key Up
    key Up
    key Enter
    wait_for "the sort prompt" 'FILE TO SORT' 10
    change_directory_to "$work/other" "$work/data" F7
    key Escape
    at_panel
    key Down
    key Left
    key Enter
    wait_for "the typewriter" 'MARGINS:' 10
    key F9
    wait_for "the typewriter's services" 'F7-Change directory' 5
    change_directory_to "$work/data" "$work/other" F7
    key Escape
    key Escape
    wait_for "the typewriter's exit question" 'PLEASE CONFIRM-EXIT TYPEWRITER' 5
    key y
    at_panel
    key M-F7
    wait_for "the panel's prompt in the typewriter's directory" "Directory: $work/other" 5
    key Escape
    leave_suite
    ;;

  alerts_sound)
    # The launcher's alerts reach the terminal as it sounds them, before its message; with
    # QUILLSET_SOUND=off there is no bell at all.
    start_session 80 25 xterm-256color
    mkdir -p "$work/prog"
    for p in quillset qsettitl qsetmenu qsetcard qsettype; do cp "$bin/$p" "$work/prog/"; done
    quillset="$work/prog/quillset"  # without the list operations
    record
    run_suite
    start_to_panel
    key Up
    key Up
    key Enter
    wait_for "the missing-program message" 'CANNOT FIND REQUESTED PROGRAM-REPLACE SYSTEM DISK-TRY AGAIN.' 10
    wait_recorded 'CANNOT FIND REQUESTED PROGRAM-REPLACE SYSTEM DISK-TRY AGAIN.'
    panel=$(last_offset 'Lets you sort QUILLSET files.')
    message=$(first_offset 'CANNOT FIND REQUESTED')
    rang=no
    for b in $(bell_offsets); do
      if [ "$b" -gt "$panel" ] && [ "$b" -lt "$message" ]; then rang=yes; fi
    done
    [ $rang = yes ] || fail "no bell between the panel and the message (bells at: $(bell_offsets | tr '\n' ' '), message at $message)"
    key x
    leave_suite
    # Not enough memory: the launcher's fatal message, with its bell.
    wait_recorded 'status=0'
    bells_before=$(bell_offsets | wc -l)
    run_suite QUILLSET_MEMORY_LIMIT=1000
    start_to_panel
    key Up
    key Enter
    wait_for "the fatal message" '^quillset: NOT ENOUGH MEMORY TO OPERATE QUILLSET' 10
    wait_for "the end" '^status=1' 5
    wait_recorded 'status=1'
    more_bells_than "$bells_before" || fail "the memory message rang no bell"
    # Sound off: no bell whatever happens. The recording starts afresh (pipe-pane -o opens no
    # second pipe while one is open, so the first is closed).
    tm pipe-pane -t qs
    rm -f "$work/out.raw"
    tm send-keys -t qs C-l
    record
    run_suite QUILLSET_SOUND=off
    start_to_panel
    key Up
    key Up
    key Enter
    wait_for "the missing-program message" 'CANNOT FIND REQUESTED' 10
    key x
    leave_suite
    wait_recorded 'status=0'
    [ -z "$(bell_offsets)" ] || fail "a bell with QUILLSET_SOUND=off"
    ;;

  pauses_ignore_keys)
    # Keys pressed during the show's title pause do not end it (the title stands for five
    # seconds): a moment after them the title is still there, and the show goes on.
    start_session 80 25 xterm-256color
    type_line "QUILLSET_SYSDIR='$sysdir' QUILLSET_SOUND=off '$bin/wonders'; echo status=\$?"
    wait_for "the title picture" 'A CARTOON IN SEVENTEEN SCENES' 10
    tm send-keys -t qs x Enter Escape Up
    # What is checked is that nothing happens: the title is looked at again 1.5 s after the keys,
    # well within its five seconds.
    sleep 1.5
    screen | grep -q 'A CARTOON IN SEVENTEEN SCENES' || fail "the keys cut the title pause short"
    pid=$(tm display -p -t qs '#{pane_pid}')
    pkill -TERM -P "$pid" wonders || true
    wait_for "the shell after the show" '^status=' 10
    ;;

  show_stops_at_ctl_z)
    # The show reads no keys, yet CTL+Z typed during it (after another key) stops it as job
    # control does, and fg brings it back where it was.
    start_session 80 25 xterm-256color
    type_line "QUILLSET_SYSDIR='$sysdir' QUILLSET_SOUND=off '$bin/wonders'; echo status=\$?"
    wait_for "the title picture" 'A CARTOON IN SEVENTEEN SCENES' 10
    tm send-keys -t qs x C-z
    wait_for "the shell after the stop" 'Stopped' 5
    type_line "fg"
    wait_for "the show again" 'A CARTOON IN SEVENTEEN SCENES' 5
    [ "$(pane_command)" = wonders ] || fail "the show is not running after fg: $(pane_command)"
    pid=$(tm display -p -t qs '#{pane_pid}')
    pkill -TERM -P "$pid" wonders || true
    wait_for "the shell after the show" '^status=' 10
    ;;

  type_ahead)
    # x and Up typed together at the title: x ends the title, and the Up it read along with it
    # reaches the panel, which starts on ADD NEW DATA.
    start_session 80 25 xterm-256color
    run_suite
    wait_for "the title" 'Press a key to start QUILL-SET' 10
    tm send-keys -t qs -H 78 1b 5b 41
    wait_for "the panel on ADD NEW DATA" 'Lets you add new entries to files' 10
    key Enter
    wait_for "the card form" 'ADD NEW DATA TO MASTER FILES' 10
    key End
    key y
    leave_suite
    ;;

  lock_follows_directory)
    # Another program holds the lock of "busy": ADD NEW DATA after ALT+F7 there waits with the
    # message and touches nothing until it is free; from the card editor's own panel, ALT+F7
    # into a held directory waits again, and ESC there stays where it was.
    start_session 80 25 xterm-256color
    mkdir -p "$work/busy" "$work/held"
    # The other program: holds a directory's lock until the file FREE appears beside it.
    hold_lock() { (flock 9; while [ ! -e "$1/FREE" ]; do sleep 0.05; done) 9>"$1/QUILLSET.LCK" >/dev/null 2>&1 & }
    hold_lock "$work/busy"
    hold_lock "$work/held"
    trap 'touch "$work/busy/FREE" "$work/held/FREE"; cleanup' EXIT
    run_suite
    start_to_panel
    change_directory_to "$work/data" "$work/busy" M-F7
    key Up
    key Enter
    wait_for "the files-in-use message" 'THE FILES ARE IN USE BY ANOTHER QUILLSET PROGRAM.' 10
    [ ! -e "$work/busy/HOLDFORM.CFD" ] || fail "the holding file was made while another program had the files"
    touch "$work/busy/FREE"
    wait_for "the card form" 'ADD NEW DATA TO MASTER FILES' 10
    [ -f "$work/busy/HOLDFORM.CFD" ] || fail "no holding file once the files were free"
    key End
    key y
    at_panel
    change_directory_to "$work/busy" "$work/held" M-F7
    wait_for "the files-in-use message" 'THE FILES ARE IN USE BY ANOTHER QUILLSET PROGRAM.' 10
    key Escape
    at_panel
    key M-F7
    wait_for "the prompt, still in busy" "Directory: $work/busy" 5
    key Escape
    leave_suite
    ;;

  small_window_holds_keys)
    # At 60 x 20 the notice stands and the keys typed meanwhile wait; once the window is big
    # again they are done: the exit question is drawn (it could not be while the notice stood)
    # and the suite ends.
    start_session 80 25 xterm-256color
    run_suite
    start_to_panel
    record
    tm resize-window -t qs -x 60 -y 20
    wait_for "the enlarge notice" '^enlarge the window to 80 x 25' 5
    # Nothing on the screen shows a key taken while the notice stands: the ESC is sent on its own
    # a moment before the y, and the notice is looked at again half a second after them.
    tm send-keys -t qs Escape
    sleep 0.1
    tm send-keys -t qs y
    sleep 0.5
    screen | grep -q '^enlarge the window to 80 x 25' || fail "the notice went away"
    tm resize-window -t qs -x 80 -y 25
    wait_for "the end of the suite" '^status=0' 10
    wait_recorded 'status=0'
    notice=$(first_offset 'enlarge the window')
    question=$(last_offset 'PLEASE CONFIRM-EXIT QUILLSET')
    [ -n "$question" ] && [ "$question" -gt "$notice" ] || fail "the keys were done behind the notice"
    ;;

  typed_letters)
    # José typed in UTF-8 is stored in code page 437; a euro sign (not in it) rings the bell.
    start_session 80 25 xterm-256color
    record
    run_suite
    start_to_panel
    key Up
    key Enter
    wait_for "the card form" 'ADD NEW DATA TO MASTER FILES' 10
    key Enter
    tm send-keys -t qs -l "José"
    wait_for "the name typed" 'José' 5
    recording_settled
    bells_before=$(bell_offsets | wc -l)
    tm send-keys -t qs -l "€"
    key Enter
    wait_for "the name on the form" 'Name +José' 5
    wait_until "the euro sign's bell" 5 more_bells_than "$bells_before"
    key End
    key y
    at_panel
    LC_ALL=C grep -q $'Jos\x82' "$work/data"/ZIP*.CFD || fail "the card does not hold José in code page 437"
    leave_suite
    ;;

  paste_keeps_every_key)
    # A paste of 300 characters arrives at once, far more than the keys kept waiting for the
    # program: the rest waits in the terminal, and every character is read in order.
    start_session 80 25 xterm-256color
    run_keyecho ""
    text=$(printf 'abcdefghij%.0s' $(seq 30))
    tm send-keys -t qs -l "$text"
    tm send-keys -t qs Q
    wait_for 'the shell after keyecho' '^status=0' 20
    expected=$(printf '%s' "$text" | od -An -tu1 -v | tr -s ' \n' '\n\n' | sed '/^$/d; s/^/o/' | tr '\n' ' ')
    [ "$(logged_keys)" = "${expected}o81 " ] || fail "keys lost or out of order: $(logged_keys | wc -w) of $((${#text} + 1))"
    ;;

  midnight)
    # Started a second before midnight, the title's two-minute wait goes on past midnight and
    # takes the key: the Up that ends it does not reach the panel, which starts on its centre.
    start_session 80 25 xterm-256color
    run_suite QUILLSET_CLOCK=23:59:59
    wait_for "the title" 'Press a key to start QUILL-SET' 10
    # The title is still there two seconds later, past midnight (nothing on it shows the hour).
    sleep 2
    screen | grep -q 'Press a key to start QUILL-SET' || fail "the title went at midnight"
    key Up
    at_panel
    if screen | grep -q 'Lets you add new entries to files'; then fail "the key went past the title to the panel"; fi
    leave_suite
    ;;

  *)
    echo "unknown test $test_name"
    exit 2
    ;;
esac
echo "ok: $test_name"

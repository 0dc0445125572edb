# A real terminal for the shell tests, sourced by them: a tmux server on a socket of its own
# running a plain shell in a pane, typed into with send-keys and read back with capture-pane.
# Every wait polls (every 40 ms, as tests/support/tmux_session.cpp does) with a time limit and
# fails the test when the limit passes; nothing sleeps a fixed time where the screen, a file or
# a process can be watched instead.
#
#   source "$(dirname "$0")/../support/tmux.sh"
#   tmux_socket "mytest-$$"             # the server's socket, one per test run
#   tmux_shell "$work" 80 25 xterm-256color QUILLSET_SOUND=off
#   type_line "$bin/qsetcard 1; echo status=\$?"
#   wait_for "the card form" 'ADD NEW DATA TO MASTER FILES'
#   key End                              # one key, then a look until the program has taken it
#   wait_for "the finish question" 'ARE YOU FINISHED EDITING THIS FILE'
#
# A test may define fail (its message, then the screen) before or after sourcing this file; the
# one here is used where it does not.

tmux_poll_seconds=0.04
# How long `key` looks for a change of the screen before it goes on (milliseconds): a key that
# changes nothing (or nothing yet) costs this, one that does costs what the program takes.
tmux_key_ms=150

tmux_socket() { tmux_socket_name=$1; }
tm() { tmux -L "$tmux_socket_name" -f /dev/null "$@"; }

if ! declare -F fail >/dev/null; then
  fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    tm capture-pane -p -t qs 2>/dev/null || true
    exit 1
  }
fi

screen() { tm capture-pane -p -t qs 2>/dev/null; }
# Row N (from 0) of the screen.
screen_line() { screen | sed -n "$(($1 + 1))p"; }
# The screen with its colours and attributes as escape sequences.
styled_screen() { tm capture-pane -e -p -t qs 2>/dev/null; }
pane_pid() { tm display -p -t qs '#{pane_pid}'; }
# The program the pane's shell is running now (the shell's own name when none), without a path.
pane_command() { basename -- "$(tm display -p -t qs '#{pane_current_command}')"; }

# poll_until SECONDS COMMAND...: polls until COMMAND succeeds; status 1 when the time is up.
poll_until() {
  local end=$((SECONDS + $1))
  shift
  while :; do
    if "$@"; then return 0; fi
    [ $SECONDS -le "$end" ] || return 1
    sleep "$tmux_poll_seconds"
  done
}
# wait_until WHAT SECONDS COMMAND...: the same, failing the test when the time is up.
wait_until() {
  local what=$1 secs=$2
  shift 2
  poll_until "$secs" "$@" || fail "waited ${secs}s for $what"
}

shows() { screen | grep -Eq -- "$1"; }
screen_is() { [ "$(screen)" = "$1" ]; }
shows_not() { ! screen | grep -Eq -- "$1"; }
# wait_for WHAT REGEX [SECONDS]: until a line of the screen matches REGEX (default 15 s).
wait_for() { wait_until "$1 ($2)" "${3:-15}" shows "$2"; }
# wait_gone WHAT REGEX [SECONDS]: until no line of the screen matches REGEX any more.
wait_gone() { wait_until "$1 to go ($2)" "${3:-15}" shows_not "$2"; }

file_has() { [ -f "$1" ] && grep -Eq -- "$2" "$1"; }
# wait_for_file FILE REGEX [SECONDS]: until FILE exists with a line matching REGEX.
wait_for_file() { wait_until "$2 in $(basename "$1")" "${3:-15}" file_has "$1" "$2"; }

process_ended() { ! kill -0 "$1" 2>/dev/null; }
# wait_exit PID [SECONDS]: until the process has ended.
wait_exit() { wait_until "process $1 to end" "${2:-5}" process_ended "$1"; }

# A session of COLS x ROWS whose pane runs a plain shell in DIR, with TERM, a UTF-8 locale and
# the settings given (NAME=VALUE...); it returns once the prompt is there.
tmux_shell() {
  local dir=$1 cols=$2 rows=$3 term=$4
  shift 4
  local settings="" s
  for s in "$@"; do settings+=" $(printf %q "$s")"; done
  tm start-server \; set -g default-terminal "$term" \; set -g escape-time 0 \; set -g status off \; \
    new-session -d -s qs -x "$cols" -y "$rows" \
    "cd '$dir' && env -i HOME='$dir' PATH=/usr/bin:/bin TERM='$term' LC_ALL=C.UTF-8 PS1='$ ' HISTFILE=/dev/null$settings bash --norc --noprofile"
  wait_for 'the prompt' '^\$' 5
}

# Keys by their tmux names, sent at once.
keys() { tm send-keys -t qs "$@"; }
# Literal text.
text() { tm send-keys -t qs -l "$1"; }
type_line() { text "$1"; keys Enter; }

screen_changed_from() { [ "$(screen)" != "$1" ]; }
# key NAME...: the keys, then a look at the screen until it changes (the program has read them
# and answered), for at most tmux_key_ms: the programs read keys one by one, and a lone ESC
# read together with the next key would be an ALT combination.
key() {
  local before end
  before=$(screen)
  tm send-keys -t qs "$@"
  end=$((${EPOCHREALTIME//[.,]/} + tmux_key_ms * 1000))
  while [ "${EPOCHREALTIME//[.,]/}" -lt "$end" ]; do
    screen_changed_from "$before" && return 0
    sleep "$tmux_poll_seconds"
  done
  return 0
}

# Everything the pane's programs write to the terminal, byte for byte, appended to FILE from now
# on: for what is shown only for a moment (tmux writes it a little after the screen).
record_output() { tm pipe-pane -t qs -o "cat >> '$1'"; }

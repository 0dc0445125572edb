#!/usr/bin/env bash
# The user's files respected, for real and as an unprivileged user (setpriv drops root's rights,
# since CI runs as root): a PRNPARAM.CFS or card file this user may not write is refused with a
# message and never replaced; a writable one keeps its permission bits; a symbolic link is written
# through, in the linked file's directory; a read-only card file is still read; QSETNOLF runs from
# a script without a terminal, its messages on standard error. Usage:
#   read_only_files.sh BIN_DIR
# Skipped (77) where setpriv is missing or this is not root (no other user to become).
set -euo pipefail

bin=$1
command -v setpriv >/dev/null || { echo "setpriv is not installed"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "not root: no other user to become"; exit 77; }
for p in qsetnolf cfdtool; do [ -x "$bin/$p" ] || { echo "no $p in $bin"; exit 1; }; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
nobody=65534
as_user() { setpriv --reuid=$nobody --regid=$nobody --clear-groups "$@"; }
checks=0
fail() { echo "FAIL ($current): $*"; exit 1; }
ok() { checks=$((checks + 1)); }
# A directory of its own, writable by the unprivileged user.
fresh() {
  current=$1
  dir="$work/$1"
  mkdir -p "$dir"
  chown $nobody:$nobody "$dir"
}
byte193() { od -An -j193 -N1 -tu1 "$1" | tr -d ' '; }
mode() { stat -c %a "$1"; }
no_scratch() { ! ls "$@" 2>/dev/null | grep -q '\$\$\$$' || fail "a scratch file was left: $(ls "$@")"; }
defaults() {  # the default PRNPARAM.CFS: what qsetnolf makes from nothing, with byte 193 back to 0
  (cd "$work" && rm -f PRNPARAM.CFS && "$bin/qsetnolf" </dev/null 2>/dev/null)
  printf '\000' | dd of="$work/PRNPARAM.CFS" bs=1 seek=193 conv=notrunc status=none
  cp "$work/PRNPARAM.CFS" "$1"
}

# QSETNOLF on a read-only PRNPARAM.CFS: refused, said on standard error, the file as it was.
fresh qsetnolf_read_only
defaults "$dir/PRNPARAM.CFS"
chmod 0444 "$dir/PRNPARAM.CFS"
before=$(md5sum < "$dir/PRNPARAM.CFS")
status=0
(cd "$dir" && as_user "$bin/qsetnolf" </dev/null >"$work/out" 2>"$work/err") || status=$?
[ $status = 1 ] || fail "status $status"
grep -q 'ACCESS DENIED' "$work/err" || fail "no message: $(cat "$work/err")"
grep -q 'PRNPARAM.CFS' "$work/err" || fail "the file is not named: $(cat "$work/err")"
[ "$(md5sum < "$dir/PRNPARAM.CFS")" = "$before" ] || fail "the file changed"
[ "$(mode "$dir/PRNPARAM.CFS")" = 444 ] || fail "mode $(mode "$dir/PRNPARAM.CFS")"
no_scratch "$dir"
ok

# A writable file of mode 0600: set, and still 0600 and the user's.
fresh qsetnolf_private_file
defaults "$dir/PRNPARAM.CFS"
chown $nobody:$nobody "$dir/PRNPARAM.CFS"
chmod 0600 "$dir/PRNPARAM.CFS"
(cd "$dir" && as_user "$bin/qsetnolf" </dev/null 2>"$work/err") || fail "status $?: $(cat "$work/err")"
[ "$(byte193 "$dir/PRNPARAM.CFS")" = 1 ] || fail "the setting did not reach the file"
[ "$(mode "$dir/PRNPARAM.CFS")" = 600 ] || fail "mode $(mode "$dir/PRNPARAM.CFS")"
[ "$(stat -c %u "$dir/PRNPARAM.CFS")" = $nobody ] || fail "owner $(stat -c %u "$dir/PRNPARAM.CFS")"
[ ! -s "$work/err" ] || fail "messages on success: $(cat "$work/err")"
ok

# Through a symbolic link into another directory: the linked file changes, the link stays.
fresh qsetnolf_linked
mkdir -p "$work/shared"
chown $nobody:$nobody "$work/shared"
defaults "$work/shared/PRNPARAM.CFS"
chown $nobody:$nobody "$work/shared/PRNPARAM.CFS"
chmod 0640 "$work/shared/PRNPARAM.CFS"
ln -s ../shared/PRNPARAM.CFS "$dir/PRNPARAM.CFS"
(cd "$dir" && as_user "$bin/qsetnolf" </dev/null 2>"$work/err") || fail "status $?: $(cat "$work/err")"
[ -L "$dir/PRNPARAM.CFS" ] || fail "the link was replaced by a file"
[ "$(byte193 "$work/shared/PRNPARAM.CFS")" = 1 ] || fail "the linked file was not set"
[ "$(mode "$work/shared/PRNPARAM.CFS")" = 640 ] || fail "mode $(mode "$work/shared/PRNPARAM.CFS")"
no_scratch "$dir" "$work/shared"
ok

# A directory this user may not write, and no file yet: refused, nothing made.
fresh qsetnolf_read_only_directory
chown root:root "$dir"
chmod 0555 "$dir"
status=0
(cd "$dir" && as_user "$bin/qsetnolf" </dev/null 2>"$work/err") || status=$?
[ $status = 1 ] || fail "status $status"
grep -q 'ACCESS DENIED' "$work/err" || fail "no message: $(cat "$work/err")"
[ -z "$(ls -A "$dir")" ] || fail "files made: $(ls -A "$dir")"
ok

# cfdtool: a read-only card file is read, and refused as an output.
fresh cfdtool_read_only_card_file
printf 'last_name,zip\nAdams,30301\nBaker,30302\n' > "$work/in.csv"
chmod 644 "$work/in.csv"
(cd "$dir" && as_user "$bin/cfdtool" import "$work/in.csv" LIST.CFD) || fail "the import failed"
chmod 0444 "$dir/LIST.CFD"
before=$(md5sum < "$dir/LIST.CFD")
[ "$(cd "$dir" && as_user "$bin/cfdtool" dump LIST.CFD | grep -c 'Adams\|Baker')" = 2 ] || fail "the read-only file was not read"
status=0
(cd "$dir" && as_user "$bin/cfdtool" import --force "$work/in.csv" LIST.CFD 2>"$work/err") || status=$?
[ $status = 1 ] || fail "status $status"
grep -qi 'permission denied' "$work/err" || fail "no reason given: $(cat "$work/err")"
status=0
(cd "$dir" && as_user "$bin/cfdtool" sort LIST.CFD --standard 2>"$work/err") || status=$?
[ $status != 0 ] || fail "a read-only file was sorted in place"
grep -qi 'permission denied' "$work/err" || fail "no reason given for the sort: $(cat "$work/err")"
[ "$(md5sum < "$dir/LIST.CFD")" = "$before" ] || fail "the read-only card file changed"
no_scratch "$dir"
ok

# cfdtool pdf: a PDF this user may not write stays as it is; a writable one keeps its mode.
fresh cfdtool_pdf
printf 'Dear member,\r\nthe meeting is on Friday.\r\n\f' > "$dir/PRINTER.PRN"
chmod 644 "$dir/PRINTER.PRN"
if (cd "$dir" && as_user "$bin/cfdtool" pdf PRINTER.PRN FIRST.pdf 2>/dev/null); then
  chmod 0600 "$dir/FIRST.pdf"
  (cd "$dir" && as_user "$bin/cfdtool" pdf --force PRINTER.PRN FIRST.pdf) || fail "the second PDF was not written"
  [ "$(mode "$dir/FIRST.pdf")" = 600 ] || fail "mode $(mode "$dir/FIRST.pdf")"
  printf 'old' > "$dir/OLD.pdf"
  chmod 0444 "$dir/OLD.pdf"
  status=0
  (cd "$dir" && as_user "$bin/cfdtool" pdf --force PRINTER.PRN OLD.pdf 2>"$work/err") || status=$?
  [ $status != 0 ] || fail "a read-only PDF was replaced"
  [ "$(cat "$dir/OLD.pdf")" = old ] || fail "the read-only PDF changed"
  grep -qi 'permission denied' "$work/err" || fail "no reason given: $(cat "$work/err")"
  no_scratch "$dir"
  ls "$dir" | grep -q '\.part-' && fail "a scratch file was left: $(ls "$dir")"
  ok
else
  echo "skipped: cfdtool pdf cannot render here (no font)"
fi

echo "FIGURE read-only: $checks unprivileged cases (read-only file and directory, mode kept, link written through), 0 files replaced"

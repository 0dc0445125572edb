#!/usr/bin/env bash
# The MASTER FILES in a shared address book on a CardDAV server and back, through the tools
# made for it: cfdtool writes the demo list as a vdir, vdirsyncer syncs it up to a real Radicale
# on 127.0.0.1 (a free port, storage in a temporary directory, no login), another client changes
# a contact on the server, vdirsyncer syncs it down, cfdtool reads the vdir back into a card
# file and the change is on the card. The server runs for at most a minute and is stopped at
# the end in any case. Skipped where radicale or vdirsyncer is missing (scripts/deps.sh installs
# them). Usage: carddav_sync_test.sh CFDTOOL DEMO_DIR
set -euo pipefail
cfdtool=$1
demo=$2
for tool in radicale vdirsyncer /usr/bin/python3; do
  command -v "$tool" > /dev/null || { echo "carddav_sync_test: skipped ($tool is not installed)"; exit 0; }
done
work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2> /dev/null || true; wait "$server" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "carddav_sync_test: FAIL: $*" >&2
  [ -f "$work/server.log" ] && tail -20 "$work/server.log" >&2
  exit 1
}
export QUILLSET_TODAY=1988-01-05
export HOME=$work  # vdirsyncer and radicale keep nothing of the user's

port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
timeout 60 radicale --server-hosts "127.0.0.1:$port" --storage-filesystem-folder "$work/storage" \
  --auth-type none --rights-type authenticated --logging-level warning > "$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.1:$port/" && break
  sleep 0.1
done
curl -s -o /dev/null "http://127.0.0.1:$port/" || fail "radicale did not start"

# The shared address book, made as any client makes one.
curl -s -f -o /dev/null -u club:x -X MKCOL "http://127.0.0.1:$port/club/members/" -H 'Content-Type: application/xml' \
  --data '<?xml version="1.0"?><mkcol xmlns="DAV:" xmlns:CR="urn:ietf:params:xml:ns:carddav"><set><prop><resourcetype><collection/><CR:addressbook/></resourcetype></prop></set></mkcol>' ||
  fail "the address book could not be made on the server"

mkdir -p "$work/config" "$work/members"
cat > "$work/config/vdirsyncer" << EOF
[general]
status_path = "$work/status/"

[pair members]
a = "members_local"
b = "members_server"
collections = null
conflict_resolution = "b wins"

[storage members_local]
type = "filesystem"
path = "$work/members/"
fileext = ".vcf"

[storage members_server]
type = "carddav"
url = "http://127.0.0.1:$port/club/members/"
username = "club"
password = "x"
EOF
sync() { timeout 60 vdirsyncer -c "$work/config/vdirsyncer" sync > "$work/sync.log" 2>&1 || fail "vdirsyncer sync: $(cat "$work/sync.log")"; }
timeout 30 vdirsyncer -c "$work/config/vdirsyncer" discover > /dev/null 2>&1 || fail "vdirsyncer discover"

# Up: the demo list's 300 cards reach the server.
"$cfdtool" vcard out --vdir "$work/members" --master "$demo" > /dev/null || fail "vcard out --vdir"
sync
on_server=$(curl -s -f -u club:x -X PROPFIND -H 'Depth: 1' "http://127.0.0.1:$port/club/members/" | grep -o '\.vcf</' | wc -l)
[ "$on_server" = 300 ] || fail "the server holds $on_server contacts, not 300"

# Another client changes a contact on the server: a new telephone and a note.
file=$(grep -l '^N:Fairbanks;Martin;' "$work/members"/*.vcf) || fail "no file for Martin Fairbanks"
uid=$(basename "$file" .vcf)
url="http://127.0.0.1:$port/club/members/$uid.vcf"
curl -s -f -u club:x -D "$work/headers" -o "$work/contact.vcf" "$url" || fail "GET of the contact"
etag=$(grep -i '^etag:' "$work/headers" | cut -d' ' -f2- | tr -d '\r')
sed -e 's/^TEL;.*/TEL;TYPE=cell:+1 214 555 7777\r/' -e 's/^NOTE:.*/NOTE:Moved to the lake house\r/' "$work/contact.vcf" > "$work/changed.vcf"
curl -s -f -u club:x -o /dev/null -X PUT -H "If-Match: $etag" -H 'Content-Type: text/vcard' --data-binary @"$work/changed.vcf" "$url" ||
  fail "PUT of the changed contact"

# Down: the change comes into the vdir and from there onto the card.
sync
grep -q 'Moved to the lake house' "$file" || fail "the change did not come down into $file"
"$cfdtool" vcard in --vdir "$work/members" "$work/BACK.CFD" 2> "$work/in.err" || fail "vcard in --vdir: $(cat "$work/in.err")"
"$cfdtool" dump "$work/BACK.CFD" > "$work/back.csv"
[ "$(($(wc -l < "$work/back.csv") - 1))" = 300 ] || fail "the card file holds $(($(wc -l < "$work/back.csv") - 1)) cards, not 300"
grep -q ',Fairbanks,Martin,.*,(214) 555-7777,Moved to the lake house,' "$work/back.csv" ||
  fail "the change is not on the card: $(grep Fairbanks,Martin "$work/back.csv")"

# Up again: only the changed card's file is new; nothing else is sent.
"$cfdtool" vcard out --vdir "$work/members" "$work/BACK.CFD" > "$work/out.txt" || fail "second vcard out --vdir"
grep -q ': 1 written, 299 unchanged, 1 removed' "$work/out.txt" || fail "second vcard out: $(cat "$work/out.txt")"
sync
on_server=$(curl -s -f -u club:x -X PROPFIND -H 'Depth: 1' "http://127.0.0.1:$port/club/members/" | grep -o '\.vcf</' | wc -l)
[ "$on_server" = 300 ] || fail "after the second sync the server holds $on_server contacts, not 300"
echo "carddav_sync_test: ok"

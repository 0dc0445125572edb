#!/usr/bin/env bash
# What vcard out writes, read by the address books users have: khard lists a vdir of the demo
# list with every name, address and telephone; abook --convert takes every card with its
# address and telephone from version 3.0; python3-vobject parses both versions and finds the
# UIDs. Each part is skipped where its program is missing (scripts/deps.sh installs them).
# Usage: address_book_peers_test.sh CFDTOOL DEMO_DIR
set -euo pipefail
cfdtool=$1
demo=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "address_book_peers_test: FAIL: $*" >&2; exit 1; }
export HOME=$work  # the programs keep nothing of the user's
skipped=""

"$cfdtool" dump --master "$demo" | tail -n +2 > "$work/cards.csv"
cards=$(wc -l < "$work/cards.csv")
[ "$cards" = 300 ] || fail "the demo list has $cards cards"
"$cfdtool" vcard out --vdir "$work/book" --master "$demo" > /dev/null || fail "vcard out --vdir"
"$cfdtool" vcard out --vcard-version 3.0 --master "$demo" > "$work/all3.vcf" || fail "vcard out --vcard-version 3.0"
"$cfdtool" vcard out --master "$demo" > "$work/all4.vcf" || fail "vcard out"
# What the cards hold, by the dump's columns: telephones as digits, streets.
phones=$(cut -d, -f10 "$work/cards.csv" | grep -c . || true)

if command -v khard > /dev/null; then
  mkdir -p "$work/khard"
  printf '[addressbooks]\n[[members]]\npath = %s/book\n[general]\ndefault_action = list\n' "$work" > "$work/khard/khard.conf"
  k() { khard -c "$work/khard/khard.conf" "$@" 2> "$work/khard.err" < /dev/null; }
  k list -p > "$work/khard.list" || fail "khard list: $(cat "$work/khard.err")"
  grep -q 'has no UID' "$work/khard.err" && fail "khard: $(head -3 "$work/khard.err")"
  [ "$(wc -l < "$work/khard.list")" = 300 ] || fail "khard lists $(wc -l < "$work/khard.list") contacts, not 300"
  k postaddress -p > "$work/khard.addresses" || fail "khard postaddress: $(cat "$work/khard.err")"
  k phone -p > "$work/khard.phones" || fail "khard phone: $(cat "$work/khard.err")"
  # Every name, address and telephone: as many as the cards hold, and one card's in full.
  [ "$(wc -l < "$work/khard.addresses")" = 300 ] || fail "khard lists $(wc -l < "$work/khard.addresses") addresses, not 300"
  [ "$(wc -l < "$work/khard.phones")" = "$phones" ] || fail "khard lists $(wc -l < "$work/khard.phones") telephones, not $phones"
  grep -q '	Martin Fairbanks	' "$work/khard.list" || fail "khard lacks Martin Fairbanks"
  grep -q '^+1-214-555-0996	Martin Fairbanks	' "$work/khard.phones" || fail "khard: Martin Fairbanks's telephone"
  grep -q "'street': '4667 Primrose Ln', 'code': '75200-7185', 'city': 'Dallas', 'region': 'TX'.*Martin Fairbanks" \
    "$work/khard.addresses" || fail "khard: Martin Fairbanks's address"
else
  skipped+=" khard"
fi

if command -v abook > /dev/null; then
  abook --convert --informat vcard --infile "$work/all3.vcf" --outformat abook --outfile "$work/abook.txt" ||
    fail "abook --convert"
  [ "$(grep -c '^name=' "$work/abook.txt")" = 300 ] || fail "abook took $(grep -c '^name=' "$work/abook.txt") contacts"
  [ "$(grep -c '^phone=' "$work/abook.txt")" = "$phones" ] || fail "abook took $(grep -c '^phone=' "$work/abook.txt") telephones, not $phones"
  [ "$(grep -c '^zip=' "$work/abook.txt")" = 300 ] || fail "abook took $(grep -c '^zip=' "$work/abook.txt") addresses"
  grep -A6 '^name=Rev Martin Fairbanks$' "$work/abook.txt" | grep -q '^phone=+1-214-555-0996$' || fail "abook: the telephone"
  grep -A6 '^name=Rev Martin Fairbanks$' "$work/abook.txt" | grep -q '^address=4667 Primrose Ln$' || fail "abook: the street"
else
  skipped+=" abook"
fi

if /usr/bin/python3 -c 'import vobject' 2> /dev/null; then
  /usr/bin/python3 - "$work" << 'EOF' || fail "python3-vobject"
import os, sys, vobject
work = sys.argv[1]
for name, version in (("all3.vcf", "3.0"), ("all4.vcf", "4.0")):
    cards = list(vobject.readComponents(open(os.path.join(work, name), encoding="utf-8").read()))
    assert len(cards) == 300, (name, len(cards))
    assert all(c.version.value == version for c in cards), name
    uids = {c.uid.value for c in cards}
    assert len(uids) == 300, (name, len(uids))
    tels = [c for c in cards if hasattr(c, "tel")]
    assert all(t.tel.value.startswith("+1-") or len(t.tel.value) == 8 for t in tels), name
files = sorted(f[:-4] for f in os.listdir(os.path.join(work, "book")))
for f in files:
    card = vobject.readOne(open(os.path.join(work, "book", f + ".vcf"), encoding="utf-8").read())
    assert card.uid.value == f, (f, card.uid.value)
assert files == sorted(uids), "the vdir's files are not the UIDs of vcard out"
EOF
else
  skipped+=" python3-vobject"
fi
echo "address_book_peers_test: ok${skipped:+ (not installed, skipped:$skipped)}"

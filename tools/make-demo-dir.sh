#!/usr/bin/env bash
# Makes (or completes) a demo data directory: copies the shipped demo list - the ten MASTER
# FILES and the form letter RENEWAL.LTR - into DIR, leaving every file DIR already has alone,
# so that a user's changes to the demo list survive the next start.
#   tools/make-demo-dir.sh DIR [SOURCE]      (installed as: quillset-demo DIR [SOURCE])
# SOURCE defaults to data/demo beside this script, else share/quillset/demo beside the bin/
# it is installed in.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ] || [ "$1" = "--help" ]; then
  echo "Usage: $(basename "$0") DIR [SOURCE]" >&2
  [ "${1:-}" = "--help" ] && exit 0 || exit 2
fi
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
src=${2:-}
if [ -z "$src" ]; then
  for candidate in "$here/../data/demo" "$here/../share/quillset/demo"; do
    if [ -d "$candidate" ]; then src=$candidate; break; fi
  done
fi
if [ -z "$src" ] || [ ! -d "$src" ]; then
  echo "$0: no demo list found (looked in data/demo and share/quillset/demo)" >&2
  exit 1
fi
mkdir -p -- "$dir"
for f in "$src"/*; do
  [ -f "$f" ] || continue
  name=$(basename -- "$f")
  # Names are case-blind for the suite: ZIP0000.CFD and zip0000.cfd are the same file.
  if [ -z "$(find "$dir" -maxdepth 1 -iname "$name" -print -quit)" ]; then
    cp -- "$f" "$dir/$name"
    chmod u+w -- "$dir/$name"  # the shipped files may be read-only; the demo list is to be used
  fi
done

#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test QUILLSET (extra package names
# may be given). Quick when everything is there: nothing is installed twice.
set -euo pipefail
if ! command -v dpkg-query >/dev/null; then
  echo "deps.sh: not a Debian system; install g++, cmake, make, pkg-config, ncursesw, GoogleTest, Google Benchmark, tmux, cairo, fontconfig, DejaVu Sans Mono and poppler-utils yourself" >&2
  exit 0
fi
need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# cairo, fontconfig and DejaVu Sans Mono for the PDF printer; poppler-utils for its tests;
# libxml2 for the label template database, glabels-data for the tests against it;
# dpkg-dev, file and man-db for the Debian package (dpkg-shlibdeps, CPack's look at the
# programs) and its check, which renders a man page from it; libreoffice-calc-nogui for the test
# that a spreadsheet opens the suite's CSV right and gives it back unchanged. khard, abook and
# python3-vobject read what vcard out writes in the peer tests; radicale and vdirsyncer carry a
# vdir to a CardDAV server and back in the shared address book's test.
for p in g++ cmake make pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux \
         libcairo2-dev libfontconfig-dev fonts-dejavu-core poppler-utils libxml2-dev glabels-data dpkg-dev file man-db \
         libreoffice-calc-nogui khard abook python3-vobject radicale vdirsyncer "$@"; do
  have_pkg "$p" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "deps.sh: need root or sudo to install: ${need[*]}" >&2; exit 1; }
    sudo="sudo"
  fi
  echo "Installing: ${need[*]}"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi

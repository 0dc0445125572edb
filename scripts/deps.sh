#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test QUILLSET. Quick when all is there.
set -euo pipefail
need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for p in g++ cmake make libncurses-dev libgtest-dev libbenchmark-dev tmux pkg-config; do
  have_pkg "$p" || need+=("$p")
done
for p in "$@"; do have_pkg "$p" || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${need[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi

#!/usr/bin/env bash
# Installs what is missing, builds, and starts QUILLSET in the demo data directory demo/ (its
# mailing list copied there from data/demo/ the first time, when the suite ships one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
bin="$PWD/${BUILD_DIR:-build}/bin"
mkdir -p demo
if [ -d data/demo ] && [ -z "$(ls -A demo)" ]; then
  cp -R data/demo/. demo/
fi
cd demo
exec "$bin/quillset"

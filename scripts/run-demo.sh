#!/usr/bin/env bash
# Installs what is missing, builds, and starts QUILLSET in the demo data directory demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
bin="$PWD/${BUILD_DIR:-build}/bin"
mkdir -p demo
cd demo
exec "$bin/quillset"

#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests: scripts/test.sh builds those),
# and starts QUILLSET in the demo data directory demo/, made on first use from the shipped demo
# list (ten MASTER FILES of fictional cards and a form letter).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh --programs
bin="$PWD/${BUILD_DIR:-build}/bin"
if [ ! -d demo ] || [ -z "$(ls -A demo)" ]; then
  bash tools/make-demo-dir.sh demo data/demo
fi
cd demo
exec "$bin/quillset"

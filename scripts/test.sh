#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize.sh; SANITIZE=off
# skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j"$(nproc)")
if [ "${SANITIZE:-on}" != off ]; then
  bash scripts/sanitize.sh
fi

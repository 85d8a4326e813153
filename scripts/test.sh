#!/usr/bin/env bash
# Sets up, builds and runs every test; ends in CTest's summary and fails on any failure. Then the
# same suite built with AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize.sh;
# TARVELLE_SKIP_SANITIZE=1 leaves it out).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600)
if [ "${TARVELLE_SKIP_SANITIZE:-0}" != 1 ]; then
  bash scripts/sanitize.sh
fi

#!/usr/bin/env bash
# Sets up, builds and starts the show full screen. Any key ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/bin/tarvelle "${@:-/s}"

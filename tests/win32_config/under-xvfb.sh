#!/usr/bin/env bash
# Runs a command on a private Xvfb (1024 x 768, 24 bits, or XVFB_SCREEN), which picks its own
# display number.
#   under-xvfb.sh COMMAND [ARGS...]
# Wine's session (its server and desktop process) keeps the display it started on: a session
# that is still ending is waited for first, and this one is waited for before its X server goes,
# so that the next run starts a session of its own.
set -euo pipefail
wineserver=$(command -v wineserver || ls /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver 2>/dev/null | head -1 || true)
settle() { [[ -n "$wineserver" ]] && timeout 60 "$wineserver" -w 2>/dev/null || true; }
settle
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'settle; kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo"
export DISPLAY=":$display"
"$@"

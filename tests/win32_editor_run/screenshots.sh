#!/usr/bin/env bash
# Screenshots of the Win32 editor's run components under wine on a private Xvfb, for looking at:
#   WINEPREFIX=build-windows/wineprefix screenshots.sh WINE HOST_EXE OUT_DIR
# writes run-idle.png, run-playing.png, run-recorded.png, help-contents.png, help-finder.png,
# about.png and help-missing.png into OUT_DIR.
set -euo pipefail
wine=$1 host=$2 out=$3
mkdir -p "$out"
# On a private Xvfb of its own (the dialog's tests' runner), which this script runs itself under.
if [[ -z "${TARVELLE_SHOTS_ON_XVFB:-}" ]]; then
  TARVELLE_SHOTS_ON_XVFB=1 exec bash "$(dirname "$0")/../win32_config/under-xvfb.sh" bash "$0" "$@"
fi
wineserver=$(command -v wineserver || ls /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver 2>/dev/null | head -1 || true)

# Message boxes draw in the system's message font: linked to a Japanese face, as on a Japanese
# Windows. (The prefix of scripts/windows-check.sh resolves the window font's names already.)
"$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
  /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1 || true

shot() {  # name, seconds to wait, host arguments...
  local name=$1 wait=$2; shift 2
  "$wine" "$host" "$@" &
  local pid=$!
  sleep "$wait"
  import -window root "$out/$name.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [[ -n "$wineserver" ]] && timeout 30 "$wineserver" -k 2>/dev/null || true
  echo "screenshots.sh: $out/$name.png"
}
shot run-idle 4 run
shot run-playing 5 run play
shot run-recorded 4 run record
shot help-contents 4 help
shot help-finder 4 finder xss-lock
shot about 4 about
shot help-missing 4 missing-help

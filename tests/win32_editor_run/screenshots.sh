#!/usr/bin/env bash
# Screenshots of the Win32 editor's run components under wine on a private Xvfb, for looking at:
#   screenshots.sh WINE HOST_EXE OUT_DIR
# writes run-idle.png, run-playing.png, run-recorded.png, help-contents.png, help-finder.png,
# about.png and help-missing.png into OUT_DIR.
set -euo pipefail
wine=$1 host=$2 out=$3
mkdir -p "$out"
wineserver=$(command -v wineserver || ls /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver 2>/dev/null | head -1 || true)
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap '{ [[ -n "$wineserver" ]] && timeout 30 "$wineserver" -k; } 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r -t 20 display <"$fifo"
export DISPLAY=":$display"

# Message boxes draw in the system's message font: linked to a Japanese face, as a Japanese
# Windows has it, and the window font's two names resolved to the host's IPA faces.
"$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
  /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f >/dev/null 2>&1 || true
reg=$(mktemp --suffix=.reg)
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"ＭＳ ゴシック"="IPAGothic"\r\n"ＭＳ Ｐゴシック"="IPAPGothic"\r\n' |
  iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
"$wine" regedit /S "$("$wine" winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1 || true
rm -f "$reg"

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

#!/usr/bin/env bash
# Copies of Tarvelle.scr started together, under wine on a private Xvfb: of eight "/s" started at
# once exactly one keeps running with exactly one show window, the others end by themselves;
# after it has ended, a new "/s" runs again. Exits non-zero on any failure.
#   scr-single-instance.sh TARVELLE_SCR [WINE...]
set -uo pipefail
scr=$(realpath "$1")
shift
wine=("$@")
[[ ${#wine[@]} -gt 0 ]] || wine=(wine)
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "scr-single-instance.sh: needs $tool" >&2; exit 1; }
done
caption="Velyraスクリーンセーバー２"

export WINEPREFIX=${TARVELLE_E2E_WINEPREFIX:-$(dirname "$scr")/../wineprefix-single} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
Xvfb -displayfd 8 -screen 0 640x480x24 -nolisten tcp 8>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 300); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "scr-single-instance.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"${wine[@]}" cmd /c exit >/dev/null 2>&1

status=0
fail() { echo "scr-single-instance.sh: FAIL: $*" >&2; status=1; }
dir=$work/app
mkdir -p "$dir"
cp "$scr" "$(dirname "$scr")"/*.wav "$(dirname "$scr")"/Tarvelle.hlp "$dir/" 2>/dev/null
printf '[Status]\r\nRandSpeed=1\r\n' >"$dir/Tarvelle.ini"
alive() { local n=0 p; for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done; echo $n; }
windows() { xdotool search --onlyvisible --name "$caption" 2>/dev/null | wc -l; }

for round in 1 2; do
  pids=()
  for _ in $(seq 8); do
    (cd "$dir" && exec "${wine[@]}" "$dir/Tarvelle.scr" /s >/dev/null 2>&1) &
    pids+=($!)
  done
  # Every copy has decided once the show window is up and the others have had time to end.
  deadline=$(($(date +%s) + 90))
  while [[ $(date +%s) -lt $deadline ]]; do
    [[ $(windows) -ge 1 && $(alive) -le 1 ]] && break
    sleep 0.2
  done
  sleep 3
  n=$(alive) w=$(windows)
  echo "scr-single-instance.sh: round $round: 8 copies of /s started together: $n running, $w show window(s)"
  [[ $n -eq 1 ]] || fail "round $round: $n copies kept running (want 1)"
  [[ $w -eq 1 ]] || fail "round $round: $w show windows (want 1)"
  # The one that runs is ended; the mutex goes with it.
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  for _ in $(seq 100); do [[ $(windows) -eq 0 ]] && break; sleep 0.1; done
done
exit $status

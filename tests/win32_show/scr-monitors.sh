#!/usr/bin/env bash
# Tarvelle.scr on a desk of two monitors under wine: a private Xorg server (dummy driver) with an
# 800 x 600 and a 640 x 480 monitor side by side, each a RandR output of its own (xmonitors
# --outputs), which wine's EnumDisplayMonitors lists as two monitors. With [Display] Monitors=0
# both monitors play, with Monitors=2 only the primary does and the other stays black; a key ends
# the show on both. Skips (exit 0 with a note) where the xmonitors tool or Xorg is missing.
#   scr-monitors.sh TARVELLE_SCR XMONITORS [WINE...]
set -uo pipefail
scr=$(realpath "$1") xmonitors=$2
shift 2
wine=("$@")
[[ ${#wine[@]} -gt 0 ]] || wine=(wine)
if [[ ! -x $xmonitors ]] || ! command -v Xorg >/dev/null || ! command -v xdotool >/dev/null; then
  echo "scr-monitors.sh: skipped: needs the xmonitors tool ($xmonitors), Xorg and xdotool"
  exit 0
fi
caption="Velyraスクリーンセーバー２"
export WINEPREFIX=${TARVELLE_MONITORS_WINEPREFIX:-$(dirname "$scr")/../wineprefix-monitors} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
for n in $(seq 160 199); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break; done
xorg=$("$xmonitors" --outputs "$n" 800x600 640x480 2>/dev/null | tail -1)
if [[ -z $xorg ]]; then
  echo "scr-monitors.sh: skipped: Xorg with the dummy driver did not start"
  rm -rf "$work"
  exit 0
fi
export DISPLAY=:$n
cleanup() {
  wineserver -k 2>/dev/null
  kill "$xorg" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Wine takes the monitors as they are when its desktop starts: only once both are lit.
for _ in $(seq 200); do
  xrandr --listmonitors 2>/dev/null | grep -q '^Monitors: 2' && break
  sleep 0.1
done
xrandr --listmonitors 2>/dev/null | grep -q '^Monitors: 2' || { echo "scr-monitors.sh: FAIL: the server has not two monitors" >&2; exit 1; }
"${wine[@]}" cmd /c exit >/dev/null 2>&1

status=0
fail() { echo "scr-monitors.sh: FAIL: $*" >&2; status=1; }
lit() {  # x y w h: the share of that part of the screen that is not black
  convert "$work/shot.png" -crop "${3}x${4}+${1}+${2}" -colorspace gray -threshold 1% -format "%[fx:mean]" info:
}
run_case() {  # monitors, then what each monitor must show: "lit lit" or "lit black"
  local monitors=$1 want_left=$2 want_right=$3 dir=$work/m$1
  mkdir -p "$dir"
  cp "$scr" "$dir/"
  printf '[Status]\r\nRandSpeed=1\r\n[Display]\r\nMonitors=%s\r\n' "$monitors" >"$dir/Tarvelle.ini"
  (cd "$dir" && exec "${wine[@]}" "$dir/Tarvelle.scr" /s >/dev/null 2>&1) &
  local pid=$! deadline=$(($(date +%s) + 60)) left=0 right=0
  while [[ $(date +%s) -lt $deadline ]]; do
    sleep 0.5
    import -window root "$work/shot.png" 2>/dev/null || continue
    left=$(lit 0 0 800 600) right=$(lit 800 0 640 480)
    if awk -v l="$left" -v r="$right" -v wl="$want_left" -v wr="$want_right" \
      'BEGIN{ok = (wl == "lit") == (l > 0.002) && (wr == "lit") == (r > 0.002); exit !ok}'; then
      break
    fi
  done
  echo "scr-monitors.sh: Monitors=$monitors: lit share left $left, right $right (want $want_left, $want_right)"
  awk -v l="$left" -v r="$right" -v wl="$want_left" -v wr="$want_right" \
    'BEGIN{ok = (wl == "lit") == (l > 0.002) && (wr == "lit") == (r > 0.002); exit !ok}' ||
    fail "Monitors=$monitors: the monitors do not show what they should"
  [[ $(xdotool search --name "$caption" 2>/dev/null | wc -l) -ge 2 ]] || fail "Monitors=$monitors: not a window per monitor"
  if [[ $monitors == 0 ]]; then
    # The second monitor unplugged while the show runs: its window goes, the first plays on.
    xrandr --output DUMMY1 --off
    local gone_by=$(($(date +%s) + 20)) count=2
    while [[ $(date +%s) -lt $gone_by ]]; do
      count=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | wc -l)
      [[ $count -le 1 ]] && break
      sleep 0.2
    done
    echo "scr-monitors.sh: second monitor unplugged: $count visible show window(s)"
    [[ $count -eq 1 ]] || fail "the unplugged monitor's window stayed"
    kill -0 "$pid" 2>/dev/null || fail "the show ended when a monitor went"
    xrandr --output DUMMY1 --auto --right-of DUMMY0 2>/dev/null
    # The monitor back: its window comes again before the key is sent there (a key sent while
    # the window is still being made reaches no window at all).
    local back_by=$(($(date +%s) + 20))
    while [[ $(date +%s) -lt $back_by ]]; do
      [[ $(xdotool search --onlyvisible --name "$caption" 2>/dev/null | wc -l) -ge 2 ]] && break
      sleep 0.2
    done
  fi
  # A key on the second monitor; on a loaded machine the first may come before that window has
  # the focus, so it is pressed again every two seconds, as a user would.
  local end=$(($(date +%s) + 20)) next=0
  while kill -0 "$pid" 2>/dev/null && [[ $(date +%s) -lt $end ]]; do
    if [[ $(date +%s) -ge $next ]]; then
      xdotool mousemove 1000 200 key a 2>/dev/null || true
      next=$(($(date +%s) + 2))
    fi
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "Monitors=$monitors: a key on the second monitor did not end the show"
    kill "$pid" 2>/dev/null
  fi
}
run_case 0 lit lit
run_case 2 lit black
exit $status

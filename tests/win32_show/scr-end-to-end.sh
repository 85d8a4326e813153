#!/usr/bin/env bash
# Tarvelle.scr as a user meets it, under wine on a private Xvfb: "/s" plays the show by the
# settings beside it and a key ends it; a second "/s" ends at once and leaves the first running;
# broken sound files, hostile settings and hostile lists end cleanly and the next "/s" starts; "/p"
# fills the window of a small host program and ends with it. Prints the time from the start to the
# first frame. Exits non-zero on any failure.
#   scr-end-to-end.sh TARVELLE_SCR PREVIEW_HOST_EXE [WINE...]
set -uo pipefail
scr=$(realpath "$1") host=$(realpath "$2")
shift 2
wine=("$@")
[[ ${#wine[@]} -gt 0 ]] || wine=(wine)
for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "scr-end-to-end.sh: needs $tool" >&2; exit 1; }
done
caption="Velyraスクリーンセーバー２"

# A wine prefix of its own (its server binds to this test's display), made at the first run.
export WINEPREFIX=${TARVELLE_E2E_WINEPREFIX:-$(dirname "$scr")/../wineprefix-e2e} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
work=$(mktemp -d)
Xvfb -displayfd 8 -screen 0 640x480x24 -nolisten tcp 8>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 300); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "scr-end-to-end.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
cleanup() {
  wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"${wine[@]}" cmd /c exit >/dev/null 2>&1

status=0
fail() { echo "scr-end-to-end.sh: FAIL: $*" >&2; status=1; }
now_ms() { date +%s%3N; }

# A program folder: the .scr with its sounds, and the settings given as printf text.
folder() {
  local dir=$work/$1
  mkdir -p "$dir"
  cp "$scr" "$(dirname "$scr")"/*.wav "$(dirname "$scr")"/Tarvelle.hlp "$dir/" 2>/dev/null
  printf "$2" >"$dir/Tarvelle.ini"
  echo "$dir"
}
start() {  # dir args...: starts the .scr there, sets $pid
  local dir=$1
  shift
  (cd "$dir" && exec "${wine[@]}" "$dir/Tarvelle.scr" "$@" >/dev/null 2>&1) &
  pid=$!
}
wait_window() {  # seconds: until a window bears the caption
  local deadline=$(($(date +%s) + $1))
  while [[ $(date +%s) -lt $deadline ]]; do
    xdotool search --name "$caption" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
lit_fraction() {  # the share of the screen that is not black
  import -window root "$work/shot.png" 2>/dev/null &&
    convert "$work/shot.png" -colorspace gray -threshold 1% -format "%[fx:mean]" info: 2>/dev/null
}
wait_lit() {  # seconds [share]: until fireworks are on the screen
  local deadline=$(($(date +%s) + $1)) share=${2:-0.002}
  while [[ $(date +%s) -lt $deadline ]]; do
    awk -v f="$(lit_fraction)" -v s="$share" 'BEGIN{exit !(f > s)}' && return 0
    sleep 0.1
  done
  return 1
}
wait_exit() {  # pid seconds: until it has ended
  local deadline=$(($(date +%s) + $2))
  while [[ $(date +%s) -lt $deadline ]]; do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
end_with_key() {  # pid what
  sleep 0.3  # past the first tick: a key before it does not end the show
  xdotool key a
  if ! wait_exit "$1" 20; then
    fail "$2: a key did not end the show"
    kill "$1" 2>/dev/null
    return 1
  fi
}
gone() {  # seconds: until no window bears the caption
  local deadline=$(($(date +%s) + $1))
  while [[ $(date +%s) -lt $deadline ]]; do
    xdotool search --name "$caption" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# 1. The show plays by the settings beside it; a key ends it.
dir=$(folder plays '[Status]\r\nRandSpeed=1\r\nTextFlag=1\r\n')
t0=$(now_ms)
start "$dir" /s
if wait_window 60 && wait_lit 30; then
  echo "scr-end-to-end.sh: start to first frame: $(($(now_ms) - t0)) ms"
  end_with_key "$pid" "plays" && echo "scr-end-to-end.sh: /s played and a key ended it"
else
  fail "/s showed no fireworks"
  kill "$pid" 2>/dev/null
fi
gone 20 || fail "the show's window stayed after it ended"

# 1b. Settings that launch nothing by themselves: the screen stays black until the mouse plays.
dir0=$(folder quiet '[Status]\r\nRandFlag=0\r\nFileFlag=0\r\nNoneFlag=1\r\n')
start "$dir0" /s
if wait_window 60; then
  sleep 2
  quiet=$(lit_fraction)
  awk -v f="$quiet" 'BEGIN{exit !(f < 0.0005)}' || fail "RandFlag=0: something went up by itself (lit share $quiet)"
  # Mouse play: a drag launches a burst at every move (a single click's burst may be a flash,
  # which is on the screen for one tick only).
  xdotool mousemove 100 200 mousedown 1
  for x in 140 180 220 260 300 340 380 420; do xdotool mousemove "$x" 200; sleep 0.05; done
  xdotool mouseup 1
  if wait_lit 10 0.0005; then
    echo "scr-end-to-end.sh: RandFlag=0: black until a drag launched bursts"
  else
    fail "RandFlag=0: a drag launched nothing"
  fi
  end_with_key "$pid" "quiet"
else
  fail "quiet: /s did not start"
  kill "$pid" 2>/dev/null
fi
gone 20

# 2. A second /s ends at once and the first goes on.
start "$dir" /s
first=$pid
if wait_window 60 && wait_lit 30; then
  t0=$(now_ms)
  start "$dir" /s
  if wait_exit "$pid" 15; then
    echo "scr-end-to-end.sh: a second /s ended after $(($(now_ms) - t0)) ms"
  else
    fail "a second /s kept running"
    kill "$pid" 2>/dev/null
  fi
  kill -0 "$first" 2>/dev/null || fail "the first show ended when a second started"
  end_with_key "$first" "first of two"
else
  fail "/s did not start for the single-instance case"
  kill "$first" 2>/dev/null
fi
gone 20

# 3. Sound files that are missing, cut off or no wave, played at every launch.
dir=$(folder sounds '')
head -c 60 "$dir/BigFire.wav" >"$dir/cut.wav"
printf 'this is no wave file\n' >"$dir/text.wav"
: >"$dir/empty.wav"
printf '[Status]\r\nRandSpeed=1\r\n[Sound]\r\n' >"$dir/Tarvelle.ini"
files=(cut.wav text.wav empty.wav missing.wav cut.wav text.wav empty.wav cut.wav text.wav)
windir="Z:${dir//\//\\}"  # wine's Z: drive names the same files
for t in 1 2 3 4 5 6 7 8 9; do
  printf 'pyrolan%d=%s\\%s\r\nPlay%d=1\r\n' "$t" "$windir" "${files[$((t - 1))]}" "$t" >>"$dir/Tarvelle.ini"
done

# 4. Hostile settings: binary garbage around keys with values outside every range.
dir4=$(folder settings '')
{ head -c 300 /dev/urandom; printf '\r\n[Status]\r\nRandSpeed=-7\r\nTextFlag=1\r\nTextNumber=0\r\nTextLine=-3\r\nTextTime=-100\r\nTextName=\x81\r\nRandColor=99999999999\r\nSpecial=\r\nFont=%s\r\n[Display]\r\nMonitors=9\r\nScale=-4\r\n' "$(head -c 200 /dev/zero | tr '\0' 'x')"; head -c 300 /dev/urandom; } >"$dir4/Tarvelle.ini"

# 5. Hostile lists: rows with cells that are no numbers, a count far beyond the rows, an empty
#    banner; and a list that does not exist (its error box, then random launches).
dir5=$(folder list '')
printf '40\r\nx,牡丹,赤,10,10\r\n0,文字,虹,abc,5\r\n0,文字,赤,100,100\r\n0,菊,,\r\n\r\n' | iconv -f UTF-8 -t CP932 >"$dir5/bad.fwl"
printf '[Status]\r\nRandFlag=0\r\nFileFlag=1\r\nFileName=bad.fwl\r\n' >"$dir5/Tarvelle.ini"
dir6=$(folder nolist '[Status]\r\nRandFlag=0\r\nFileFlag=1\r\nFileName=Z:\\nowhere\\none.fwl\r\nRandSpeed=1\r\n')

for d in "$dir" "$dir4" "$dir5"; do
  name=$(basename "$d")
  start "$d" /s
  if wait_window 60; then
    sleep 3
    kill -0 "$pid" 2>/dev/null || { fail "$name: the show ended by itself"; continue; }
    end_with_key "$pid" "$name"
  else
    fail "$name: /s did not start"
    kill "$pid" 2>/dev/null
    continue
  fi
  gone 20 || fail "$name: a window stayed"
  # The single instance is free again.
  start "$d" /s
  if wait_window 60; then
    end_with_key "$pid" "$name (again)" && echo "scr-end-to-end.sh: $name: ended cleanly, and the next /s ran"
  else
    fail "$name: the next /s did not start"
    kill "$pid" 2>/dev/null
  fi
  gone 20
done

start "$dir6" /s
if wait_window 60; then
  # The error box: its OK button clicked (without a window manager the keyboard does not reach
  # wine's box on Xvfb). The box is the small window with the caption.
  box="" deadline=$(($(date +%s) + 30))
  while [[ -z $box && $(date +%s) -lt $deadline ]]; do
    for id in $(xdotool search --name "$caption" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      [[ $WIDTH -lt 400 ]] && box="$X $Y $WIDTH $HEIGHT"
    done
    [[ -n $box ]] || sleep 0.2
  done
  sleep 0.5  # the box drawn and ready for the click
  if [[ -n $box ]]; then
    read -r bx by bw bh <<<"$box"
    xdotool mousemove $((bx + bw / 2)) $((by + bh - 21)) click 1
  else
    fail "missing list: no error box"
  fi
  sleep 1
  if wait_lit 30; then
    # The right button, which ends the show in every mode (the keyboard focus went with the box).
    sleep 0.3
    xdotool mousemove 320 100 click 3
    if wait_exit "$pid" 20; then
      echo "scr-end-to-end.sh: a missing list: the box, then random launches"
    else
      fail "missing list: the right button did not end the show"
      kill "$pid" 2>/dev/null
    fi
  else
    fail "missing list: no random launches after the box"
    kill "$pid" 2>/dev/null
  fi
else
  fail "missing list: /s did not start"
  kill "$pid" 2>/dev/null
fi
gone 20

# 6. The preview fills a host window and ends with it.
dir=$(folder preview '[Status]\r\nRandSpeed=1\r\n')
out=$(cd "$dir" && timeout 120 "${wine[@]}" "$host" "$dir/Tarvelle.scr" 2>/dev/null | tr -d '\r')
rc=$?
echo "$out" | sed 's/^/scr-end-to-end.sh: preview host: /'
[[ $rc -eq 0 ]] || fail "/p: the preview did not fill its host or did not end within 1 s of it (exit $rc)"

exit $status

#!/usr/bin/env bash
# How much CPU the show costs, beside xscreensaver's pyro and fireworkx, all at 20 frames a second,
# on a private Xvfb of 1920 x 1080 and then on one of 3840 x 2160 (where the automatic display
# scale is 2): the show window (/s), then hack mode on the root window as a screen-saver daemon
# runs it (--root), each with the default settings and with RandSpeed=1, and both again
# (RandSpeed=1) while a full-screen window covers them, as a locker does. Each program runs alone
# for SECONDS (default 20) after a short warm-up; its own CPU and the X server's CPU over that time
# are read from /proc and printed as percent of one core, with the ratios to pyro and fireworkx
# on the same screen. A measurement, not a test: it fails nothing (a program that is missing or
# does not start is reported and skipped).
#
#   scripts/show-cpu.sh [SECONDS]
#
# SIZES="1920x1080 3840x2160" picks the screens (default both). PROGRAMS="tarvelle-default
# tarvelle-randspeed1 pyro fireworkx" measures only those (names as in the table; default all), for
# repeated runs of the figures that matter. HACKS=folder says where
# xscreensaver's hacks are (default: the first of the usual folders that has pyro).
# TARVELLE=path/to/tarvelle picks another build (default build/bin/tarvelle). The show runs from a
# temporary copy of its program folder, so the settings file there (none, then RandSpeed=1) is
# ours and the user's own settings are never read or touched.
set -uo pipefail
cd "$(dirname "$0")/.."

SECONDS_TO_MEASURE=${1:-20}
WARMUP=${WARMUP:-4}
TARVELLE=${TARVELLE:-build/bin/tarvelle}
SIZES=${SIZES:-1920x1080 3840x2160}
if [ -z "${HACKS:-}" ]; then
  HACKS=/usr/libexec/xscreensaver
  for d in /usr/libexec/xscreensaver /usr/lib/xscreensaver /usr/lib64/xscreensaver /usr/lib/misc/xscreensaver; do
    if [ -x "$d/pyro" ]; then HACKS=$d; break; fi
  done
fi

case "$SECONDS_TO_MEASURE" in
  ''|*[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac
for size in $SIZES; do
  [[ "$size" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "show-cpu: bad size \"$size\" in SIZES (WxH)" >&2; exit 2; }
done
if ! command -v Xvfb >/dev/null; then echo "show-cpu: Xvfb is not installed" >&2; exit 0; fi

TICK=$(getconf CLK_TCK)
WORK=$(mktemp -d /tmp/show-cpu.XXXXXX)
XPID=""
PROGPID=""
COVERPID=""
COVER=""
cleanup() {
  [ -n "$COVERPID" ] && kill "$COVERPID" 2>/dev/null
  [ -n "$PROGPID" ] && kill "$PROGPID" 2>/dev/null
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# start_server WIDTH HEIGHT: a private Xvfb of that size on a display number nobody uses.
start_server() {
  local n
  DISPLAY_NO=""
  for n in $(seq 140 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then DISPLAY_NO=$n; break; fi
  done
  if [ -z "$DISPLAY_NO" ]; then echo "show-cpu: no free display number" >&2; return 1; fi
  Xvfb ":$DISPLAY_NO" -screen 0 "${1}x${2}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XPID=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$DISPLAY_NO" ] && break; sleep 0.1; done
  if ! kill -0 "$XPID" 2>/dev/null; then echo "show-cpu: Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; XPID=""; return 1; fi
  export DISPLAY=":$DISPLAY_NO"
  WIDTH=$1 HEIGHT=$2  # what a covering window covers
}
stop_server() {
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
  XPID=""
}
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# run NAME COMMAND...: measures one program; prints "NAME PROGRAM% XSERVER%" into $WORK/results.
run() {
  local name=$1; shift
  if [ -n "${PROGRAMS:-}" ] && [[ " $PROGRAMS " != *" $name "* ]]; then return; fi
  "$@" >"$WORK/$name.log" 2>&1 &
  PROGPID=$!
  sleep "$WARMUP"
  if ! kill -0 "$PROGPID" 2>/dev/null; then
    echo "show-cpu: $name ended early (see below), skipped" >&2
    tail -5 "$WORK/$name.log" >&2
    PROGPID=""
    return
  fi
  if [ -n "$COVER" ]; then
    # A window over the whole screen, mapped after the show's (so above it), as a locker's.
    xmessage -geometry "${WIDTH}x${HEIGHT}+0+0" -bg black -fg black covered >/dev/null 2>&1 &
    COVERPID=$!
    sleep 1
  fi
  local p0 x0 t0 p1 x1 t1
  p0=$(cpu_ticks "$PROGPID"); x0=$(cpu_ticks "$XPID"); t0=$(date +%s.%N)
  sleep "$SECONDS_TO_MEASURE"
  p1=$(cpu_ticks "$PROGPID"); x1=$(cpu_ticks "$XPID"); t1=$(date +%s.%N)
  kill "$PROGPID" 2>/dev/null; wait "$PROGPID" 2>/dev/null
  PROGPID=""
  if [ -n "$COVERPID" ]; then kill "$COVERPID" 2>/dev/null; wait "$COVERPID" 2>/dev/null; COVERPID=""; fi
  awk -v n="$name" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v t0="$t0" -v t1="$t1" -v hz="$TICK" \
    'BEGIN { s = t1 - t0; printf "%s %.2f %.2f\n", n, 100 * p / hz / s, 100 * x / hz / s }' >>"$WORK/results"
  sleep 1  # the X server settles before the next program
}

# The show from a copy of its program folder, with the given settings lines (section Status) and,
# after "--", the program's arguments (default /s).
run_show() {
  local name=$1; shift
  local settings=() args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do settings+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  args=("$@")
  [ ${#args[@]} -gt 0 ] || args=(/s)
  if [ ! -x "$TARVELLE" ]; then echo "show-cpu: $TARVELLE not built, show skipped" >&2; return; fi
  if [ -n "${PROGRAMS:-}" ] && [[ " $PROGRAMS " != *" $name "* ]]; then return; fi
  local dir="$WORK/$name"
  mkdir -p "$dir/config"
  cp "$TARVELLE" "$dir/"
  for f in "$(dirname "$TARVELLE")"/*.wav "$(dirname "$TARVELLE")"/*.hlp; do [ -e "$f" ] && cp "$f" "$dir/"; done
  if [ ${#settings[@]} -gt 0 ]; then
    { printf '[Status]\r\n'; for line in "${settings[@]}"; do printf '%s\r\n' "$line"; done; } >"$dir/Tarvelle.ini"
  fi
  # A temporary folder of its own: the single-instance socket lives there, so a show running
  # elsewhere on the machine (a test, the user's own) neither ends this one nor is ended by it.
  mkdir -p "$dir/tmp" && chmod 700 "$dir/tmp"
  TMPDIR="$dir/tmp" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/tmp" run "$name" "$dir/$(basename "$TARVELLE")" "${args[@]}"
}

# measure_size WIDTH HEIGHT: every program on a screen of that size, then its table.
measure_size() {
  local width=$1 height=$2
  rm -f "$WORK/results"
  start_server "$width" "$height" || return
  echo "show-cpu: ${width}x${height} on Xvfb $DISPLAY, ${WARMUP} s warm-up, ${SECONDS_TO_MEASURE} s measured each"
  run_show tarvelle-default
  run_show tarvelle-randspeed1 "RandSpeed=1"
  run_show hack-default -- --root
  run_show hack-randspeed1 "RandSpeed=1" -- --root
  if [ -n "${PROGRAMS:-}" ] && [[ " $PROGRAMS " != *" tarvelle-covered "* && " $PROGRAMS " != *" hack-covered "* ]]; then
    :
  elif command -v xmessage >/dev/null; then
    COVER=1
    run_show tarvelle-covered "RandSpeed=1"
    run_show hack-covered "RandSpeed=1" -- --root
    COVER=""
  else
    echo "show-cpu: xmessage (x11-utils) missing, the covered show skipped" >&2
  fi
  if [ -x "$HACKS/pyro" ]; then run pyro "$HACKS/pyro" --root --delay 50000
  else echo "show-cpu: pyro not installed in $HACKS (xscreensaver-data-extra), skipped" >&2; fi
  if [ -x "$HACKS/fireworkx" ]; then run fireworkx "$HACKS/fireworkx" --root --delay 50000
  else echo "show-cpu: fireworkx not installed in $HACKS (xscreensaver-data-extra), skipped" >&2; fi
  stop_server
  [ -s "$WORK/results" ] || return
  echo
  awk -v size="${width}x${height}" '
    { name[NR] = $1; prog[NR] = $2; xs[NR] = $3; total[$1] = $2 + $3 }
    END {
      printf "%-22s %9s %9s %9s %9s %12s\n", "program " size, "own %", "X %", "total %", "x pyro", "x fireworkx"
      for (i = 1; i <= NR; ++i) {
        t = prog[i] + xs[i]
        rp = ("pyro" in total && total["pyro"] > 0) ? sprintf("%.2f", t / total["pyro"]) : "-"
        rf = ("fireworkx" in total && total["fireworkx"] > 0) ? sprintf("%.2f", t / total["fireworkx"]) : "-"
        printf "%-22s %9.2f %9.2f %9.2f %9s %12s\n", name[i], prog[i], xs[i], t, rp, rf
      }
      print ""
    }' "$WORK/results"
}

for size in $SIZES; do measure_size "${size%x*}" "${size#*x}"; done
echo "goals: tarvelle-default <= 1.0 x pyro, tarvelle-randspeed1 <= 0.25 x fireworkx (total %), on each screen;"
echo "       tarvelle-covered and hack-covered < 0.2 (own %)"
exit 0

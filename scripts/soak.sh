#!/usr/bin/env bash
# A long run of the show, to see that it holds no more memory and no more open files after an
# hour than after its first minutes: the show window (build/bin/tarvelle /s) on a private Xvfb for
# SOAK_MINUTES, playing a fireworks list with its music and the banner, while xdotool clicks and
# drags in it (mouse play); then the Windows build (build-windows/bin/Tarvelle.scr /s) under wine on
# the same kind of display for SOAK_WINE_MINUTES. Once a minute (SOAK_SAMPLE_SECONDS) the program's
# resident memory (VmRSS) and its open descriptors (/proc/PID/fd) are sampled, and each run ends
# with its table and a verdict: flat when the last sample's memory is within SOAK_RSS_SLACK_KB
# (default 8192) and its descriptors within SOAK_FD_SLACK (default 2) of the sample at
# SOAK_SETTLE_MINUTES (default 3, or the middle sample of a shorter run). Exits non-zero when a
# program ends early or grows.
#
#   scripts/soak.sh                        30 minutes of the show, then 10 of Tarvelle.scr
#   SOAK_MINUTES=3 SOAK_WINE_MINUTES=2 SOAK_SAMPLE_SECONDS=20 scripts/soak.sh    a trial run
#
#   SOAK_PARTS      "linux wine" (default), or one of them
#   TARVELLE        the show program (default build/bin/tarvelle)
#   TARVELLE_SCR    the Windows program (default build-windows/bin/Tarvelle.scr; built by
#                   scripts/windows-check.sh, or its target tarvelle_scr alone)
#   TARVELLE_LIST   the list tool that writes the soak's list (default build/bin/tarvelle-list)
#   WINE            the wine command (default: wine on PATH, else /usr/lib/wine/wine64)
#   SOAK_SIZE       the display (default 1280x720)
#   SOAK_SHOTS      a folder: a screenshot of the display at every sample goes there
#
# Both programs run from temporary copies of their program folders with a settings file of ours
# (the user's own settings are never read or touched), with a private runtime and temporary folder
# (no other running show ends them or is ended by them) and a wine prefix of their own. A show with
# music needs a sound server: a pulseaudio with a null sink is started in that runtime folder for the
# run (none of the user's is touched) and stopped at its end.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

MINUTES=${SOAK_MINUTES:-30}
WINE_MINUTES=${SOAK_WINE_MINUTES:-10}
SAMPLE=${SOAK_SAMPLE_SECONDS:-60}
SETTLE=${SOAK_SETTLE_MINUTES:-3}
RSS_SLACK=${SOAK_RSS_SLACK_KB:-8192}
FD_SLACK=${SOAK_FD_SLACK:-2}
PARTS=${SOAK_PARTS:-linux wine}
SIZE=${SOAK_SIZE:-1280x720}
TARVELLE=${TARVELLE:-$root/build/bin/tarvelle}
TARVELLE_SCR=${TARVELLE_SCR:-$root/build-windows/bin/Tarvelle.scr}
TARVELLE_LIST=${TARVELLE_LIST:-$root/build/bin/tarvelle-list}
wine=${WINE:-$(command -v wine || command -v wine64 || ls /usr/lib/wine/wine64 2>/dev/null || true)}

for n in "$MINUTES" "$WINE_MINUTES" "$SAMPLE" "$SETTLE" "$RSS_SLACK" "$FD_SLACK"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "soak: \"$n\" is no whole number (SOAK_* settings)" >&2; exit 2; }
done
[[ $SAMPLE -ge 1 ]] || { echo "soak: SOAK_SAMPLE_SECONDS must be at least 1" >&2; exit 2; }
[[ $SIZE =~ ^([1-9][0-9]*)x([1-9][0-9]*)$ ]] || { echo "soak: bad SOAK_SIZE \"$SIZE\" (WxH)" >&2; exit 2; }
WIDTH=${BASH_REMATCH[1]} HEIGHT=${BASH_REMATCH[2]}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "soak: needs $tool (scripts/setup.sh installs it)" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/tarvelle-soak.XXXXXX)
XPID="" PROGPID="" MOUSEPID="" PULSEPID=""
status=0
cleanup() {
  [[ -n $MOUSEPID ]] && kill "$MOUSEPID" 2>/dev/null
  [[ -n $PROGPID ]] && kill "$PROGPID" 2>/dev/null
  [[ -n ${WINEPREFIX:-} ]] && wineserver -k 2>/dev/null
  [[ -n $XPID ]] && kill "$XPID" 2>/dev/null
  [[ -n $PULSEPID ]] && kill "$PULSEPID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A private runtime folder: the single-instance socket and the sound server's socket live there.
mkdir -p "$WORK/run" "$WORK/tmp" && chmod 700 "$WORK/run" "$WORK/tmp"
export XDG_RUNTIME_DIR=$WORK/run TMPDIR=$WORK/tmp XDG_CONFIG_HOME=$WORK/config
unset WAYLAND_DISPLAY

# The run's own sound server, in its own runtime folder.
start_sound() {
  command -v pulseaudio >/dev/null || { echo "soak: no pulseaudio: the shows run without a sound device" >&2; return; }
  pulseaudio -n -L module-null-sink -L module-native-protocol-unix --exit-idle-time=-1 --daemonize=no \
    >"$WORK/pulse.log" 2>&1 &
  PULSEPID=$!
  for _ in $(seq 100); do [[ -S $XDG_RUNTIME_DIR/pulse/native ]] && break; sleep 0.1; done
  [[ -S $XDG_RUNTIME_DIR/pulse/native ]] || { echo "soak: pulseaudio did not start:" >&2; cat "$WORK/pulse.log" >&2; }
}
start_sound

start_server() {
  : >"$WORK/display"
  Xvfb -displayfd 7 -screen 0 "${WIDTH}x${HEIGHT}x24" -nolisten tcp 7>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XPID=$!
  for _ in $(seq 300); do [[ -s $WORK/display ]] && break; sleep 0.1; done
  [[ -s $WORK/display ]] || { echo "soak: Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; return 1; }
  export DISPLAY=:$(head -1 "$WORK/display")
}
stop_server() {
  [[ -n $XPID ]] && kill "$XPID" 2>/dev/null && wait "$XPID" 2>/dev/null
  XPID=""
}

# The list: about twenty seconds of launches of every kind over the screen, then a banner; and a
# twenty-second music (a tone that steps up each second) linked to it. The show plays both in a loop.
make_list() {  # folder
  local dir=$1 t=0 i types=(一尺玉 菊 牡丹 千輪 蝶 柳 火柱 閃光 文字) colours=(赤 橙 黄 緑 水 青 紫 白 虹)
  {
    for i in $(seq 0 59); do
      printf '%d\t%s\t%s\t%d\t%d\n' $((i == 0 ? 0 : 7)) "${types[i % 9]}" "${colours[(i * 4) % 9]}" \
        $(((i * 211) % (WIDTH - 40) + 20)) $(((i * 97) % (HEIGHT / 2) + HEIGHT / 4))
    done
    printf '#banner\t花火の長い夜\n'
  } >"$dir/soak.tsv"
  "$TARVELLE_LIST" from-tsv "$dir/soak.tsv" "$dir/soak.fwl" >/dev/null || { echo "soak: cannot write the list" >&2; return 1; }
  python3 - "$dir/soak.wav" <<'EOF' || return 1
import math, struct, sys, wave
rate = 22050
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
    w.writeframes(b"".join(struct.pack("<h", int(6000 * math.sin(2 * math.pi * (220 + 20 * (i // rate)) * i / rate)))
                           for i in range(20 * rate)))
EOF
  if command -v oggenc >/dev/null; then
    oggenc -Q -o "$dir/soak.ogg" "$dir/soak.wav" && rm "$dir/soak.wav"
  fi
  local music; music=$(ls "$dir"/soak.ogg "$dir"/soak.wav 2>/dev/null | head -1)
  printf '[Music]\nFile=%s\nOffset=0\n' "$(basename "$music")" >"$dir/soak.fwl.music"
}

# The settings: the list with its music, the banner, mouse play, random launches off.
write_settings() {  # file, list path as the program sees it
  printf '[Status]\r\nRandFlag=0\r\nFileFlag=1\r\nFileName=%s\r\nTextFlag=1\r\nMouseFlag=1\r\n[Sound]\r\nMusicFlag=1\r\n' \
    "$2" >"$1"
}

# Clicks here and there and drags across the window until killed: about forty launches a minute.
mouse_play() {
  local k=0 x y
  while :; do
    k=$((k + 1))
    x=$(((k * 389) % (WIDTH - 100) + 50)) y=$(((k * 233) % (HEIGHT - 100) + 50))
    xdotool mousemove "$x" "$y" click 1 2>/dev/null
    sleep 2
    if ((k % 3 == 0)); then
      xdotool mousemove "$x" "$y" mousedown 1 2>/dev/null
      for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(((x + step * 37) % WIDTH)) $(((y + step * 19) % HEIGHT)) 2>/dev/null
        sleep 0.1
      done
      xdotool mouseup 1 2>/dev/null
    fi
    sleep 2
  done
}

# soak NAME MINUTES PID-FINDER: samples the program until MINUTES have passed, then prints the table.
# The finder prints the pid to sample (the wine program is not the process we started).
soak() {
  local name=$1 minutes=$2 finder=$3 pid="" samples i rss fds now start
  samples=$(( (minutes * 60 + SAMPLE - 1) / SAMPLE ))
  for _ in $(seq 100); do pid=$($finder); [[ -n $pid ]] && break; sleep 0.2; done
  if [[ -z $pid ]]; then
    echo "soak: $name did not start" >&2; status=1; return
  fi
  sleep 5  # its window is up, its music started
  local streams="no sound server"
  command -v pactl >/dev/null && [[ -S $XDG_RUNTIME_DIR/pulse/native ]] &&
    streams="$(pactl list short sink-inputs 2>/dev/null | wc -l) playing into the sound server"
  mouse_play & MOUSEPID=$!
  start=$(date +%s)
  : >"$WORK/$name.samples"
  for ((i = 0; i <= samples; i++)); do
    if ((i > 0)); then
      now=$(date +%s)
      sleep $((start + i * SAMPLE - now > 0 ? start + i * SAMPLE - now : 0))
    fi
    if [[ ! -d /proc/$pid ]]; then
      echo "soak: $name ended after $(( $(date +%s) - start )) s" >&2
      status=1
      break
    fi
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    fds=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l)
    echo "$(( ($(date +%s) - start) )) ${rss:-0} $fds" >>"$WORK/$name.samples"
    [[ -n ${SOAK_SHOTS:-} ]] && mkdir -p "$SOAK_SHOTS" && import -window root "$SOAK_SHOTS/$name-$i.png" 2>/dev/null
  done
  echo
  echo "$name: sound streams at the start: $streams"
  kill "$MOUSEPID" 2>/dev/null; wait "$MOUSEPID" 2>/dev/null; MOUSEPID=""
  table "$name"
}

table() {
  local name=$1
  echo "$name: resident memory and open descriptors, one sample every $SAMPLE s"
  awk -v settle="$SETTLE" -v sample="$SAMPLE" -v rss_slack="$RSS_SLACK" -v fd_slack="$FD_SLACK" -v name="$name" '
    { t[NR] = $1; rss[NR] = $2; fd[NR] = $3 }
    END {
      printf "  %8s  %10s  %8s  %5s\n", "min:sec", "RSS (kB)", "vs first", "fds"
      for (i = 1; i <= NR; i++)
        printf "  %5d:%02d  %10d  %+8d  %5d\n", int(t[i] / 60), t[i] % 60, rss[i], rss[i] - rss[1], fd[i]
      if (NR < 2) { print "  (too few samples for a verdict)"; exit 0 }
      # The sample after the settling minutes (the middle one of a shorter run) against the last.
      base = int(settle * 60 / sample) + 1
      if (base >= NR) base = int((NR + 1) / 2)
      grow = rss[NR] - rss[base]; fdgrow = fd[NR] - fd[base]
      verdict = (grow <= rss_slack && fdgrow <= fd_slack) ? "flat" : "GROWS"
      printf "  %s: %s after %d:%02d (RSS %+d kB, descriptors %+d since then)\n", name, verdict,
             int(t[base] / 60), t[base] % 60, grow, fdgrow
      exit verdict == "flat" ? 0 : 1
    }' "$WORK/$name.samples" || status=1
}

# The show of the Linux build.
soak_linux() {
  [[ -x $TARVELLE ]] || { echo "soak: $TARVELLE is not built (cmake --build build --target tarvelle)" >&2; status=1; return; }
  [[ -x $TARVELLE_LIST ]] || { echo "soak: $TARVELLE_LIST is not built (target tarvelle-list)" >&2; status=1; return; }
  local dir=$WORK/linux
  mkdir -p "$dir"
  cp "$TARVELLE" "$dir/"
  for f in "$(dirname "$TARVELLE")"/*.wav "$(dirname "$TARVELLE")"/*.hlp; do [[ -e $f ]] && cp "$f" "$dir/"; done
  make_list "$dir" || { status=1; return; }
  write_settings "$dir/Tarvelle.ini" "$dir/soak.fwl"
  start_server || { status=1; return; }
  QT_QPA_PLATFORM=xcb "$dir/$(basename "$TARVELLE")" /s >"$WORK/linux.log" 2>&1 &
  PROGPID=$!
  linux_pid() { kill -0 "$PROGPID" 2>/dev/null && echo "$PROGPID"; }
  soak tarvelle "$MINUTES" linux_pid
  kill "$PROGPID" 2>/dev/null; wait "$PROGPID" 2>/dev/null; PROGPID=""
  if [[ -s $WORK/linux.log ]]; then
    echo "  its output ($(wc -l <"$WORK/linux.log") lines), first lines:"; head -5 "$WORK/linux.log" | sed 's/^/    /'
  fi
  stop_server
}

# Tarvelle.scr under wine.
soak_wine() {
  [[ -n $wine ]] || { echo "soak: no wine" >&2; status=1; return; }
  [[ -f $TARVELLE_SCR ]] || { echo "soak: $TARVELLE_SCR is not built (scripts/windows-check.sh)" >&2; status=1; return; }
  [[ -x $TARVELLE_LIST ]] || { echo "soak: $TARVELLE_LIST is not built (target tarvelle-list)" >&2; status=1; return; }
  local dir=$WORK/wine
  mkdir -p "$dir"
  cp "$TARVELLE_SCR" "$dir/"
  for f in "$(dirname "$TARVELLE_SCR")"/*.wav "$(dirname "$TARVELLE_SCR")"/*.hlp; do [[ -e $f ]] && cp "$f" "$dir/"; done
  make_list "$dir" || { status=1; return; }
  start_server || { status=1; return; }
  export WINEPREFIX=$WORK/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  "$wine" cmd /c exit >/dev/null 2>&1 || true  # the prefix, made once
  local winlist; winlist=$("$wine" winepath -w "$dir/soak.fwl" 2>/dev/null | tr -d '\r')
  # The settings file holds Shift-JIS paths; the folder's name is plain ASCII.
  write_settings "$dir/Tarvelle.ini" "$winlist"
  "$wine" "$dir/Tarvelle.scr" /s >"$WORK/wine.log" 2>&1 &
  PROGPID=$!
  wine_pid() {  # the Windows process: its command line names the program
    local p
    for p in $(pgrep -u "$(id -u)" -f 'Tarvelle\.scr'); do
      tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$p"; return; }
    done
  }
  soak Tarvelle.scr "$WINE_MINUTES" wine_pid
  kill "$PROGPID" 2>/dev/null; wait "$PROGPID" 2>/dev/null; PROGPID=""
  wineserver -k 2>/dev/null
  stop_server
}

for part in $PARTS; do
  case $part in
    linux) soak_linux ;;
    wine) soak_wine ;;
    *) echo "soak: unknown part \"$part\" in SOAK_PARTS (linux, wine)" >&2; status=2 ;;
  esac
done
exit $status

#!/usr/bin/env bash
# The Win32 build draws the frames the Linux renderer draws, pixel for pixel: for a table of
# bursts, a show of random launches and banner with a seed, and a list with a seed, win32-frames
# (under wine) and build/bin/tarvelle-render get the same options and the same glyphs (the Linux
# fonts' glyph cells and character masks, written into a fixture), and their frames must be equal.
#   frames-match.sh NATIVE_BUILD WIN32_FRAMES_EXE [WINE...]
set -euo pipefail
native=$(realpath "$1") frames=$(realpath "$2")
shift 2
wine=("$@")
render=$native/bin/tarvelle-render
fixture_tool=$native/tests/make-glyph-fixture
for tool in "$render" "$fixture_tool"; do
  [[ -x $tool ]] || { echo "frames-match.sh: $tool is missing (build the Linux tree first)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "frames-match.sh: needs ImageMagick's convert" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
QT_QPA_PLATFORM=offscreen "$fixture_tool" glyphs.fixture "☆" "Ａ" "Ｂ" "Ｃ"

# A settings file: random launches every other tick on average, the banner "ＡＢＣ" every 3 ticks.
printf '[Status]\r\nRandFlag=1\r\nRandSpeed=2\r\nTextFlag=1\r\nTextName=\x82\x60\x82\x61\x82\x62\r\nTextTime=3\r\n' >show.ini
# A list: rows of every type and the banner "ＡＢ", with rainbow and random draws.
printf '8\r\n0,牡丹,虹,100,80\r\n0,文字,赤,200,120\r\n3,柳,緑,60,150\r\n0,千輪,青,250,60\r\n4,蝶,紫,150,100\r\n2,文字,虹,90,60\r\n5,火柱,黄,160,200\r\n1,閃光,水色,220,150\r\n2,一尺玉,白,120,110\r\nＡＢ\r\n' |
  iconv -f UTF-8 -t CP932 >show.fwl

cases=(
  "peony|--size 320x240 --ticks 12 --burst 3,1,160,120"
  "largeShell|--size 320x240 --ticks 30 --burst 1,4,160,120"
  "chrysanthemum|--size 320x240 --ticks 20 --burst 2,2,150,100"
  "thousandRing|--size 320x240 --ticks 25 --burst 4,3,160,120"
  "butterfly|--size 320x240 --ticks 18 --burst 5,5,160,120"
  "willow|--size 320x240 --ticks 24 --burst 6,6,160,60"
  "firePillar|--size 320x240 --ticks 30 --burst 7,7,160,200"
  "flash|--size 320x240 --ticks 1 --burst 8,1,160,120"
  "character|--size 320x240 --ticks 9 --burst 9,4,160,120"
  "rainbowWithSeed|--size 320x240 --ticks 15 --seed 7 --burst 3,9,100,100 --burst 2,9,220,140"
  "colourOutsideCodes|--size 200x150 --ticks 6 --burst 3,0,100,75 --burst 5,12,60,40"
  "edgesAndOutside|--size 160x120 --ticks 14 --burst 4,1,0,0 --burst 2,2,159,119 --burst 6,3,-40,60"
  "randomShowWithSeed|--size 320x240 --ticks 60 --seed 11 --ini show.ini"
  "listWithSeed|--size 320x240 --ticks 70 --seed 5 --list show.fwl"
)

status=0
for c in "${cases[@]}"; do
  name=${c%%|*}
  read -r -a args <<<"${c#*|}"
  size=${args[1]}
  QT_QPA_PLATFORM=offscreen "$render" "${args[@]}" --out "linux-$name.png"
  convert "linux-$name.png" -depth 8 "rgb:linux-$name.rgb"
  if ! "${wine[@]}" "$frames" --fixture glyphs.fixture --raw "win-$name.rgb" "${args[@]}"; then
    echo "frames-match.sh: $name: win32-frames failed" >&2
    status=1
    continue
  fi
  if cmp -s "linux-$name.rgb" "win-$name.rgb"; then
    lit=$(od -An -v -tu1 "linux-$name.rgb" | tr -s ' ' '\n' | grep -cv '^0*$' || true)
    echo "frames-match.sh: $name ($size) — equal ($lit non-zero channel bytes)"
    [[ $lit -gt 0 ]] || { echo "frames-match.sh: $name drew nothing: the case shows no fault" >&2; status=1; }
  else
    diffs=$(cmp -l "linux-$name.rgb" "win-$name.rgb" | wc -l || true)
    echo "frames-match.sh: $name ($size) — $diffs bytes differ" >&2
    status=1
  fi
done
exit $status

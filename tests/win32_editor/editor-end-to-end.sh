#!/usr/bin/env bash
# The Win32 list editor as a user meets it, under wine on an X display of its own, by the mouse and the
# keyboard (xdotool): the configuration dialog's button "花火ファイルを作る" opens the editor; a list
# opened through the open dialog plays in the preview (screenshots idle and playing); a click into
# the preview while recording adds the row with the clicked position, saved over the list; closing
# with a change asks the unsaved-changes question, whose Cancel keeps the window and whose No
# closes it without saving; section Edit is written. Screenshots go to $TARVELLE_E2E_SHOTS (default:
# editor-e2e beside the build's bin folder). Exits non-zero on any failure.
#   under-xvfb.sh bash editor-end-to-end.sh TARVELLE_SCR WINDOW_RECT_EXE [WINE...]
# (tests/win32_config/under-xvfb.sh gives it a private Xvfb of 1024 x 768.)
set -uo pipefail
scr=$(realpath "$1") rect_exe=$(realpath "$2")
shift 2
wine=("$@")
[[ ${#wine[@]} -gt 0 ]] || wine=(wine)
for tool in xdotool import convert iconv; do
  command -v "$tool" >/dev/null || { echo "editor-end-to-end.sh: needs $tool" >&2; exit 1; }
done
shots=${TARVELLE_E2E_SHOTS:-$(dirname "$scr")/../editor-e2e}
mkdir -p "$shots"
rm -f "$shots"/*.png

# A wine prefix of its own (its server binds to this test's display), made at the first run, with
# the Japanese gothic faces by their Japanese names as on a Japanese Windows.
export WINEPREFIX=${WINEPREFIX:-$(dirname "$scr")/../wineprefix-editor-e2e} WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
[[ -n ${DISPLAY:-} ]] || { echo "editor-end-to-end.sh: needs an X display (run it by under-xvfb.sh)" >&2; exit 1; }
work=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"${wine[@]}" cmd /c exit >/dev/null 2>&1
# The menus and message boxes take wine's own UI face, which has no Japanese: linked to the IPA
# face as a Japanese Windows links its UI face.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"ＭＳ ゴシック"="IPAGothic"\r\n"ＭＳ Ｐゴシック"="IPAPGothic"\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n"Tahoma"=hex(7):69,00,70,00,61,00,67,00,70,00,2e,00,74,00,74,00,66,00,2c,00,49,00,50,00,41,00,50,00,47,00,6f,00,74,00,68,00,69,00,63,00,00,00,00,00\r\n' |
  iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$work/fonts.reg"
"${wine[@]}" regedit /S "$("${wine[@]}" winepath -w "$work/fonts.reg" 2>/dev/null)" >/dev/null 2>&1

status=0
fail() { echo "editor-end-to-end.sh: FAIL: $*" >&2; status=1; }
ok() { echo "editor-end-to-end.sh: $*"; }

# The program folder: the .scr with its sounds and help file, settings with the editor's window at
# the top left and the size preset 640 x 480, and a list of three rows that launch at once.
dir=$work/program
mkdir -p "$dir"
cp "$scr" "$(dirname "$scr")"/*.wav "$(dirname "$scr")"/Tarvelle.hlp "$dir/" 2>/dev/null
printf '[Edit]\r\nLeft=0\r\nTop=0\r\nWidth=800\r\nHeight=600\r\nScreenMode=1\r\n' >"$dir/Tarvelle.ini"
printf '2\r\n0,牡丹,赤,320,240\r\n2,菊,緑,200,150\r\n2,千輪,黄,450,300\r\n夏\r\n' | iconv -f UTF-8 -t CP932 >"$dir/show.fwl"
list_win=$("${wine[@]}" winepath -w "$dir/show.fwl" 2>/dev/null)

rect() {  # what [name]: "left top width height" of a window, or nothing
  "${wine[@]}" "$rect_exe" "$@" 2>/dev/null | tr -d '\r'
}
wait_rect() {  # seconds what [name]: until the window is there; prints its rectangle
  local deadline=$(($(date +%s) + $1)) r
  shift
  while [[ $(date +%s) -lt $deadline ]]; do
    r=$(rect "$@") && [[ -n $r ]] && { echo "$r"; return 0; }
    sleep 0.2
  done
  return 1
}
wait_gone() {  # seconds what [name]: until the window is no longer there
  local deadline=$(($(date +%s) + $1))
  shift
  while [[ $(date +%s) -lt $deadline ]]; do
    [[ -z $(rect "$@") ]] && return 0
    sleep 0.2
  done
  return 1
}
wait_caption() {  # seconds pattern: until a window's caption matches
  local deadline=$(($(date +%s) + $1))
  while [[ $(date +%s) -lt $deadline ]]; do
    xdotool search --name "$2" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}
shot() { import -window root "$shots/$1.png" 2>/dev/null; }
lit_in() {  # png left top width height: the share of the region that is not black
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace gray -threshold 1% -format "%[fx:mean]" info: 2>/dev/null
}
wait_lit_preview() {  # seconds: until fireworks are in the preview
  local deadline=$(($(date +%s) + $1))
  while [[ $(date +%s) -lt $deadline ]]; do
    import -window root "$work/now.png" 2>/dev/null
    awk -v f="$(lit_in "$work/now.png" $preview)" 'BEGIN{exit !(f > 0.001)}' && return 0
    sleep 0.1
  done
  return 1
}
key() { xdotool key --delay 120 "$@"; sleep 0.4; }
centre_of() { awk '{printf "%d %d", $1 + $3 / 2, $2 + $4 / 2}' <<<"$1"; }

# 1. The dialog, and its button opens the editor.
(cd "$dir" && exec "${wine[@]}" "$dir/Tarvelle.scr" /c >/dev/null 2>&1) &
button=$(wait_rect 60 config Button1) || { fail "the configuration dialog did not show"; exit 1; }
shot dialog
read -r bx by < <(centre_of "$button")
xdotool mousemove "$bx" "$by" click 1
editor=$(wait_rect 30 editor) || { fail "the dialog's button opened no editor"; exit 1; }
ok "the dialog's button opened the editor at $editor"
sleep 1
shot editor-new
read -r ex ey < <(centre_of "$editor")
xdotool mousemove "$ex" "$ey"  # the pointer over the window: the keys go there

# 2. File > Open through the open dialog; the list plays in the preview.
key alt+f o
if wait_rect 20 class '#32770' >/dev/null; then
  sleep 0.5
  shot open-dialog
  xdotool type --delay 40 "$list_win"
  sleep 0.5
  key Return
  if wait_gone 20 class '#32770' && wait_caption 10 'Velyraエディタ - .*show\.fwl$'; then
    ok "opened $list_win through the open dialog (the caption names it)"
  else
    fail "the list did not open through the dialog"
  fi
else
  fail "Alt+F, O showed no open dialog"
fi
preview=$(rect editor pbxScreen) || { fail "the editor has no preview"; exit 1; }
read -r px py pw ph <<<"$preview"
sleep 0.5
shot editor-idle
idle=$(lit_in "$shots/editor-idle.png" $preview)
awk -v f="$idle" 'BEGIN{exit !(f < 0.0005)}' && ok "idle: the preview is black ($idle lit)" || fail "idle preview not black ($idle lit)"
key F6
if wait_lit_preview 10; then
  sleep 0.3
  shot editor-playing
  ok "playing: fireworks in the preview ($(lit_in "$shots/editor-playing.png" $preview) lit)"
else
  shot editor-playing
  fail "F6 played nothing into the preview"
fi
key F8
sleep 0.5

# 3. Recording: a click into the preview adds the row at the clicked place; File > Save writes it.
rx=$((pw * 3 / 4)) ry=$((ph / 3))
scale_x=$((pw * 100 / 640)) scale_y=$((ph * 100 / 480))
want_left=$((rx * 100 / scale_x)) want_top=$((ry * 100 / scale_y))
key F5
xdotool mousemove $((px + rx)) $((py + ry)) click 1
sleep 0.6
shot editor-recording
key F8
key alt+f s
sleep 1
saved=$(iconv -f CP932 -t UTF-8 "$dir/show.fwl" | tr -d '\r')
if [[ $(head -1 <<<"$saved") == 3 ]] && grep -qx "[0-9]*,一尺玉,赤,$want_left,$want_top" <<<"$saved"; then
  ok "the click at preview ($rx, $ry) was recorded as a row at $want_left, $want_top and saved"
else
  fail "the saved list has no row at $want_left, $want_top: $(tr '\n' '|' <<<"$saved")"
fi

# 4. A change, then closing: the question; Cancel keeps the window, No closes it unsaved.
key F5
xdotool mousemove $((px + pw / 4)) $((py + ph / 2)) click 1
sleep 0.3
key F8
xdotool mousemove "$ex" "$ey"
key alt+f x
if wait_rect 10 class '#32770' >/dev/null; then
  sleep 0.5
  shot question
  key Escape
  if wait_gone 10 class '#32770' && [[ -n $(rect editor) ]]; then
    ok "closing with a change asked; Cancel kept the editor"
  else
    fail "Cancel did not keep the editor"
  fi
  key alt+f x
  if wait_rect 10 class '#32770' >/dev/null; then
    key n
    if wait_gone 15 editor; then
      ok "No closed the editor"
    else
      fail "No did not close the editor"
    fi
  else
    fail "the second close asked nothing"
  fi
else
  shot question
  fail "closing a changed list asked nothing"
fi
[[ $(iconv -f CP932 -t UTF-8 "$dir/show.fwl" | head -1 | tr -d '\r') == 3 ]] && ok "the list file kept its saved rows" ||
  fail "the list file changed after No"
grep -q '^ScreenMode=1' "$dir/Tarvelle.ini" && grep -q '^\[Edit\]' "$dir/Tarvelle.ini" && ok "section Edit written on closing" ||
  fail "no section Edit written"
[[ -n $(rect config) ]] && ok "the dialog is there again" || fail "the dialog went with the editor"
shot dialog-after
echo "editor-end-to-end.sh: screenshots in $shots"
exit $status

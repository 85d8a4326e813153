#!/usr/bin/env bash
# Cross-builds the layers without Qt for 64-bit Windows (engine, storage, text over code page 932,
# the screen-saver services, tarvelle-list and their tests) and the Win32 face (Tarvelle.scr with
# its sounds and help file beside it in build-windows/bin, the configuration dialog) with mingw-w64,
# runs the tests under wine on a private Xvfb (CTest's summary: among them the Win32 frames against
# the Linux renderer's and Tarvelle.scr end to end), checks that tarvelle-list and the Shift-JIS
# table give the same bytes under wine as on Linux and that the Win32 dialog writes the same
# settings files as the Qt dialog for the shared table of user actions, that the Win32 editor writes
# the same list files and section Edit as the Qt editor for the shared table of edit sessions, and
# packs and installs the Windows packages under wine (scripts/windows-package.sh,
# tests/windows/package-under-wine.sh).
# Exits non-zero on any failure.
#   WINE         the wine command (default: wine on PATH, else /usr/lib/wine/wine64)
#   NATIVE_BUILD the Linux build folder holding tarvelle-list (default: build; built if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-windows
native=${NATIVE_BUILD:-$root/build}

cxx=$(command -v x86_64-w64-mingw32-g++-posix || true)
wine=${WINE:-$(command -v wine || command -v wine64 || ls /usr/lib/wine/wine64 2>/dev/null || true)}
if [[ -z "$cxx" || -z "$wine" ]]; then
  echo "windows-check.sh: needs g++-mingw-w64-x86-64 and wine (Debian packages; scripts/setup.sh installs them)" >&2
  exit 1
fi

# Two test runs at once share the folder: take turns.
mkdir -p "$build"
exec 9>"$build/.lock"
flock 9

# A private wine prefix, made at the first start (a few seconds), kept between runs;
# the build runs the generators of the sounds and the help file in it too.
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$wine" cmd /c exit >/dev/null 2>&1 || true
# The prefix plays a Japanese Windows: its two gothic faces by their Japanese names (the host's
# IPA fonts behind them), so that the dialog's default font resolves as it does there.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"ＭＳ ゴシック"="IPAGothic"\r\n"ＭＳ Ｐゴシック"="IPAPGothic"\r\n' |
  iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$build/japanese-fonts.reg"
"$wine" regedit /S "$("$wine" winepath -w "$build/japanese-fonts.reg" 2>/dev/null)" >/dev/null 2>&1 || true
# The system's user-interface faces (menus, message boxes, common dialogs) reach Japanese through
# font links, as on a Windows of any language; in wine they link to the host's IPA gothic.
link=$(printf 'ipagp.ttf,IPAPGothic' | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -s ' \n' ',' | sed 's/^,//')
{ printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
  for face in Tahoma "Microsoft Sans Serif" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI"; do
    printf '"%s"=hex(7):%s00,00,00,00\r\n' "$face" "$link"
  done; } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$build/font-links.reg"
"$wine" regedit /S "$("$wine" winepath -w "$build/font-links.reg" 2>/dev/null)" >/dev/null 2>&1 || true

# The Linux tools the comparisons run beside the Windows build (the frame test's renderer and glyph
# fixture among them).
if [[ ! -x "$native/bin/tarvelle-list" || ! -x "$native/bin/tarvelle-render" || ! -x "$native/tests/make-glyph-fixture" ||
      ! -x "$native/tests/test_config_table" || ! -x "$native/tests/test_editor_table" ]] ||
   ! find "$native" -name sjis-table -type f -perm -u+x | grep -q .; then
  cmake -S . -B "$native" >/dev/null
  cmake --build "$native" -j8 --target tarvelle-list sjis-table tarvelle-render make-glyph-fixture test_config_table \
    test_editor_table
fi

cmake -S . -B "$build" -DTARVELLE_NATIVE_BUILD="$native" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DTARVELLE_WINE="$wine" \
  -DTARVELLE_PORTABLE_ONLY=ON -DTARVELLE_BENCH=OFF -DTARVELLE_GTEST_SOURCE=/usr/src/googletest \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j8

# Tarvelle.scr needs only Windows' own DLLs.
imports=$(x86_64-w64-mingw32-objdump -p "$build/bin/Tarvelle.scr" | awk '/DLL Name:/ {print $3}')
for dll in $imports; do
  case ${dll,,} in
    kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|winmm.dll|msvcrt.dll|comctl32.dll|comdlg32.dll|imm32.dll|ole32.dll|shcore.dll|uxtheme.dll) ;;
    *) echo "windows-check.sh: Tarvelle.scr imports $dll, which Windows does not bring" >&2; exit 1 ;;
  esac
done
echo "windows-check.sh: Tarvelle.scr ($(stat -c %s "$build/bin/Tarvelle.scr") bytes) imports only $(echo $imports | tr ' ' ',')"


# The Win32 face's windows need an X server for wine: a private Xvfb for the test run.
status=0
rm -rf "$build/edit-sessions"  # written anew by the Win32 editor's session table (test_win32_editor_sessions)
Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp 7>"$build/.display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 300); do [[ -s $build/.display ]] && break; sleep 0.1; done
(export DISPLAY=:$(head -1 "$build/.display"); cd "$build" && ctest --output-on-failure --timeout 300) || status=1
wineserver -k 2>/dev/null || true
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true

# The same outputs as on Linux.
linux_list=$(find "$native" -name tarvelle-list -type f -perm -u+x | head -1)
linux_table=$(find "$native" -name sjis-table -type f -perm -u+x | head -1)
win_list=$(find "$build" -name tarvelle-list.exe -type f | head -1)
win_table=$(find "$build" -name sjis-table.exe -type f | head -1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/fuzz/seeds/listfile/*.fwl "$work/"
# A list with Japanese cells, an empty cell and a banner, made by the Linux tool.
printf '0\t牡丹\t赤\t100\t200\n5\t文字\t虹\t300\t\n#banner\t表示テスト～－\n' >"$work/japanese.tsv"
"$linux_list" from-tsv "$work/japanese.tsv" "$work/japanese.fwl" >/dev/null 2>&1 || true

compare() {  # name, then the command's arguments; runs both tools in $work and compares
  local name=$1; shift
  local lc=0 wc=0
  (cd "$work" && "$linux_list" "$@" >"linux.$name.out" 2>"linux.$name.err") || lc=$?
  (cd "$work" && "$wine" "$win_list" "$@" >"win.$name.out" 2>"win.$name.err") || wc=$?
  if [[ $lc -ne $wc ]] || ! cmp -s "$work/linux.$name.out" "$work/win.$name.out"; then
    echo "windows-check.sh: tarvelle-list $* differs under wine (exit $lc vs $wc)" >&2
    diff <(od -c "$work/linux.$name.out") <(od -c "$work/win.$name.out") | head -20 >&2 || true
    status=1
  else
    echo "windows-check.sh: tarvelle-list $* — same output (exit $lc)"
  fi
}
for f in "$work"/*.fwl; do
  n=$(basename "$f")
  compare "check-$n" check "$n"
  compare "tsv-$n" to-tsv "$n"
done
# from-tsv writes the same list file.
(cd "$work" && "$linux_list" to-tsv japanese.fwl >round.tsv && "$wine" "$win_list" from-tsv round.tsv win.fwl >/dev/null) || status=1
if cmp -s "$work/japanese.fwl" "$work/win.fwl"; then
  echo "windows-check.sh: tarvelle-list from-tsv — same list file"
else
  echo "windows-check.sh: tarvelle-list from-tsv wrote another file under wine" >&2
  status=1
fi

# Every single byte, byte pair and BMP character converts alike with ICU and with code page 932.
"$linux_table" >"$work/table.linux"
"$wine" "$win_table" >"$work/table.win"
if cmp -s "$work/table.linux" "$work/table.win"; then
  echo "windows-check.sh: Shift-JIS table — identical ($(wc -l <"$work/table.linux") lines)"
else
  echo "windows-check.sh: Shift-JIS table differs between ICU and code page 932:" >&2
  diff "$work/table.linux" "$work/table.win" | head -20 >&2 || true
  status=1
fi

# The shared table of dialog actions: the Qt dialog (offscreen) and the Win32 dialog (wine on a
# private Xvfb) write the same settings files, but for the window's place and the sound paths
# (beside each program).
mkdir -p "$work/dialogs.linux" "$work/dialogs.win"
TARVELLE_DIALOG_TABLE_OUT="$work/dialogs.linux" QT_QPA_PLATFORM=offscreen "$native/tests/test_config_table" \
  --gtest_color=no >"$work/dialogs.linux.log" 2>&1 || { echo "windows-check.sh: the Qt dialog's table failed" >&2; status=1; }
TARVELLE_DIALOG_TABLE_OUT="$("$wine" winepath -w "$work/dialogs.win" 2>/dev/null)" \
  bash tests/win32_config/under-xvfb.sh "$wine" "$build/tests/test_win32_config.exe" --gtest_color=no \
  --gtest_filter='Rows/SharedTableTest.*' >"$work/dialogs.win.log" 2>&1 ||
  { echo "windows-check.sh: the Win32 dialog's table failed" >&2; tail -20 "$work/dialogs.win.log" >&2; status=1; }
comparable() {  # a settings file without Status Left/Top and the Sound paths
  awk '{ l = $0; sub(/\r$/, "", l) } l ~ /^\[/ { section = l }
       !((section == "[Status]" && l ~ /^(Left|Top)=/) || (section == "[Sound]" && l ~ /^pyrolan[0-9]=/))' "$1"
}
same_files() {  # what linux-folder win-folder filter: every file either side wrote, through filter, alike
  local what=$1 linux=$2 win=$3 filter=$4 n files=0 differ=0
  for n in $({ ls "$linux"; ls "$win"; } 2>/dev/null | sort -u); do
    files=$((files + 1))
    if [[ ! -e $linux/$n || ! -e $win/$n ]]; then
      echo "windows-check.sh: $what: only the $([[ -e $linux/$n ]] && echo Qt || echo Win32) side wrote $n" >&2
      differ=$((differ + 1))
    elif ! cmp -s <("$filter" "$linux/$n") <("$filter" "$win/$n"); then
      echo "windows-check.sh: $what: the two sides wrote different $n (Qt <, Win32 >; CR shown as \\r):" >&2
      diff <("$filter" "$linux/$n" | iconv -f CP932 -t UTF-8 | sed 's/\r/\\r/g') \
        <("$filter" "$win/$n" | iconv -f CP932 -t UTF-8 | sed 's/\r/\\r/g') | head -20 >&2 || true
      differ=$((differ + 1))
    fi
  done
  if [[ $files -eq 0 ]]; then
    echo "windows-check.sh: $what: the Qt side wrote no files" >&2
    return 1
  fi
  [[ $differ -eq 0 ]] && echo "windows-check.sh: $what — the same files on both faces ($files files)"
}
same_files "dialog action table (settings files but for the window's place and the sound paths)" \
  "$work/dialogs.linux" "$work/dialogs.win" comparable || status=1

# The shared table of edit sessions: the Qt editor (offscreen) and the Win32 editor (its CTest run
# above, test_win32_editor_sessions) write the same list files, byte for byte, and the same
# settings files with their section Edit.
mkdir -p "$work/edits.linux"
TARVELLE_EDIT_TABLE_OUT="$work/edits.linux" QT_QPA_PLATFORM=offscreen "$native/tests/test_editor_table" \
  --gtest_color=no >"$work/edits.linux.log" 2>&1 || { echo "windows-check.sh: the Qt editor's session table failed" >&2; status=1; }
[[ -d $build/edit-sessions ]] || { echo "windows-check.sh: the Win32 editor's session table wrote no files" >&2; status=1; }
same_files "edit session table (list files and settings files, byte for byte)" "$work/edits.linux" "$build/edit-sessions" cat ||
  status=1

# The packages for users (scripts/windows-package.sh) and their install under wine. The installer
# is always tried on a stand-in program, whose start from the Start-menu entry can be seen; the
# real Tarvelle.scr is packed into dist/ and installed the same way when this build made one.
stand=$work/standin
mkdir -p "$stand"
cp "$(find "$build" -name tarvelle-scr-standin.exe -type f | head -1)" "$stand/Tarvelle.scr"
for f in BigFire.wav Tarvelle.wav Tarvelle.hlp; do printf 'stand-in %s\n' "$f" >"$stand/$f"; done
if DIST=$work/standin-dist bash scripts/windows-package.sh "$stand" >/dev/null &&
   STANDIN=1 WINE=$wine bash tests/windows/package-under-wine.sh "$work/standin-dist" "$stand"; then
  echo "windows-check.sh: installer and zip on a stand-in — ok"
else
  echo "windows-check.sh: installer or zip on a stand-in failed" >&2
  status=1
fi
if [[ -f "$build/bin/Tarvelle.scr" ]]; then
  # What users get is the program without its debugging symbols (about a tenth of the build's size).
  release=$work/release
  mkdir -p "$release"
  cp "$build/bin/Tarvelle.scr" "$build/bin/BigFire.wav" "$build/bin/Tarvelle.wav" "$build/bin/Tarvelle.hlp" "$release/"
  x86_64-w64-mingw32-strip "$release/Tarvelle.scr"
  if bash scripts/windows-package.sh "$release" &&
     WINE=$wine bash tests/windows/package-under-wine.sh "$root/dist" "$release"; then
    echo "windows-check.sh: dist/ packages of Tarvelle.scr — ok"
  else
    echo "windows-check.sh: packaging Tarvelle.scr failed" >&2
    status=1
  fi
else
  echo "windows-check.sh: this build made no Tarvelle.scr: dist/ not written"
fi

exit $status

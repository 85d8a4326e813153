#!/usr/bin/env bash
# Cross-builds the layers without Qt for 64-bit Windows (engine, storage, text over code page 932,
# the screen-saver services, tarvelle-list and their tests) and the Win32 face (Tarvelle.scr with
# its sounds and help file beside it in build-windows/bin) with mingw-w64, runs the tests under
# wine on a private Xvfb (CTest's summary: among them the Win32 frames against the Linux
# renderer's and Tarvelle.scr end to end), and checks that tarvelle-list and the Shift-JIS table
# give the same bytes under wine as on Linux. Exits non-zero on any failure.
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

# The Linux tools the comparisons run beside the Windows build (the frame test's renderer and glyph
# fixture among them).
if [[ ! -x "$native/bin/tarvelle-list" || ! -x "$native/bin/tarvelle-render" || ! -x "$native/tests/make-glyph-fixture" ]] ||
   ! find "$native" -name sjis-table -type f -perm -u+x | grep -q .; then
  cmake -S . -B "$native" >/dev/null
  cmake --build "$native" -j8 --target tarvelle-list sjis-table tarvelle-render make-glyph-fixture
fi

cmake -S . -B "$build" -DTARVELLE_NATIVE_BUILD="$native" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DTARVELLE_WINE="$wine" \
  -DTARVELLE_PORTABLE_ONLY=ON -DTARVELLE_BENCH=OFF -DTARVELLE_GTEST_SOURCE=/usr/src/googletest \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j8

# Tarvelle.scr needs only Windows' own DLLs.
imports=$(x86_64-w64-mingw32-objdump -p "$build/bin/Tarvelle.scr" | awk '/DLL Name:/ {print $3}')
for dll in $imports; do
  case ${dll,,} in
    kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|winmm.dll|msvcrt.dll|comctl32.dll|comdlg32.dll|ole32.dll|shcore.dll|uxtheme.dll) ;;
    *) echo "windows-check.sh: Tarvelle.scr imports $dll, which Windows does not bring" >&2; exit 1 ;;
  esac
done
echo "windows-check.sh: Tarvelle.scr ($(stat -c %s "$build/bin/Tarvelle.scr") bytes) imports only $(echo $imports | tr ' ' ',')"


# The Win32 face's windows need an X server for wine: a private Xvfb for the test run.
status=0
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

exit $status

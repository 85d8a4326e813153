#!/usr/bin/env bash
# Packs the Windows build for users: dist/Tarvelle-<version>-win64.zip (the portable copy: the
# folder Tarvelle with Tarvelle.scr, its sounds, its help, README.txt and LICENSE.txt; settings
# written beside the .scr) and dist/Tarvelle-<version>-setup.exe (the installer, data/windows/Tarvelle.nsi).
#   windows-package.sh [BIN]   BIN: the folder with Tarvelle.scr, BigFire.wav, Tarvelle.wav and
#                              Tarvelle.hlp (default build-windows/bin)
#   DIST    where the two files go (default dist)
# Exits non-zero when a file is missing, the .scr lacks its resources, or a tool fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bin=$(realpath -m "${1:-build-windows/bin}")
dist=$(realpath -m "${DIST:-dist}")
version=$(sed -n 's/^project(Tarvelle VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[[ -n "$version" ]] || { echo "windows-package.sh: no version in CMakeLists.txt" >&2; exit 1; }

for tool in zip makensis; do
  command -v "$tool" >/dev/null || { echo "windows-package.sh: needs $tool (packages zip, nsis; scripts/setup.sh installs them)" >&2; exit 1; }
done
files=(Tarvelle.scr BigFire.wav Tarvelle.wav Tarvelle.hlp)
for f in "${files[@]}"; do
  [[ -s "$bin/$f" ]] || { echo "windows-package.sh: $bin/$f is missing (build it with scripts/windows-check.sh)" >&2; exit 1; }
done
# Without its icon, name and version Windows lists the screen saver by its file name.
if command -v wrestool >/dev/null; then
  listing=$(wrestool -l "$bin/Tarvelle.scr" 2>/dev/null || true)
  for want in "--type=14 --name=100" "--type=6 " "--type=16 " "--type=24 --name=1"; do
    if ! grep -q -- "$want" <<<"$listing"; then
      echo "windows-package.sh: $bin/Tarvelle.scr lacks a resource ($want): link it with tarvelle_win32_res" >&2
      exit 1
    fi
  done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dist" "$work/Tarvelle"
for f in "${files[@]}"; do cp "$bin/$f" "$work/Tarvelle/"; done
# The readme as Windows' Notepad reads it everywhere: UTF-8 with a byte-order mark, CRLF lines.
{ printf '\xef\xbb\xbf'; sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' data/windows/readme.txt; } >"$work/Tarvelle/README.txt"
# The licence: the project's notice, then the GNU GPL's text (Debian's base-files), CRLF lines.
gpl=/usr/share/common-licenses/GPL-3
[[ -s $gpl ]] || { echo "windows-package.sh: $gpl is missing (package base-files)" >&2; exit 1; }
{ cat LICENSE; printf '\n\n'; cat "$gpl"; } | sed -e 's/\r$//' -e 's/$/\r/' >"$work/Tarvelle/LICENSE.txt"
docs=(README.txt LICENSE.txt)
# The space the installer asks for: the installed folder and the copy in the system folder, in KiB.
install_kb=$(stat -c %s "${files[@]/#/$bin/}" "${docs[@]/#/$work/Tarvelle/}" "$bin/Tarvelle.scr" |
  awk '{ n += $1 } END { printf "%d", (n + 1023) / 1024 }')
# The same input gives the same archive: fixed times, no extra attributes, a fixed order.
stamp=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 0)}
find "$work/Tarvelle" -exec touch -d "@$stamp" {} +
zipfile="$dist/Tarvelle-$version-win64.zip"
rm -f "$zipfile"
(cd "$work" && TZ=UTC zip -q -X -r "$zipfile" "${docs[@]/#/Tarvelle/}" "${files[@]/#/Tarvelle/}")

# The installer, with the small program its Start-menu entry opens the settings through.
setup="$dist/Tarvelle-$version-setup.exe"
makensis -V2 -WX -INPUTCHARSET UTF8 -DOUTFILE="$work/TarvelleSettings.exe" -DVERSION="$version" \
  "$root/data/windows/TarvelleSettings.nsi"
makensis -V2 -WX -INPUTCHARSET UTF8 -DBINDIR="$bin" -DSETTINGS_EXE="$work/TarvelleSettings.exe" -DOUTFILE="$setup" \
  -DDOCDIR="$work/Tarvelle" -DINSTALL_KB="$install_kb" -DVERSION="$version" "$root/data/windows/Tarvelle.nsi"

echo "windows-package.sh: $zipfile ($(stat -c %s "$zipfile") bytes)"
echo "windows-package.sh: $setup ($(stat -c %s "$setup") bytes)"

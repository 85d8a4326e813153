#!/usr/bin/env bash
# Installs the Windows packages under wine, in a wine prefix of its own, and checks them as a
# user would find them: the zip's folder; after `setup.exe /S` the files in Program Files\Tarvelle
# and the system folder, HKLM\SOFTWARE\Tarvelle "InstallDir", the entry in the list of installed
# programs, the Start-menu entry, README.txt and LICENSE.txt (CRLF) in both packages; a second
# install over the first; after the quiet uninstall nothing of it left, the user's settings in
# %APPDATA%\Tarvelle kept, and Windows' chosen screen saver cleared (ScreenSaveActive as before the
# install) where it named Tarvelle, kept where it named another.
#   package-under-wine.sh DIST BIN   DIST: Tarvelle-<version>-setup.exe and -win64.zip;
#                                    BIN: the files they were made from (compared byte for byte)
#   STANDIN=1  Tarvelle.scr is tests/win32res' stand-in: the Start-menu entry is also started and
#              must start it with /c (the real program would open its dialog and wait)
#   WINE       the wine command
set -euo pipefail
dist=$(realpath "$1")
bin=$(realpath "$2")
wine=${WINE:-$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)}
setup=$(ls "$dist"/Tarvelle-*-setup.exe | head -1)
zipfile=$(ls "$dist"/Tarvelle-*-win64.zip | head -1)
files=(Tarvelle.scr BigFire.wav Tarvelle.wav Tarvelle.hlp)
failures=0
fail() { echo "package-under-wine.sh: FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "package-under-wine.sh: ok: $*"; }

work=$(mktemp -d)
trap 'WINEPREFIX=$work/prefix wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

# The portable zip: one folder Tarvelle with the program, its files and the readme.
want=$(printf 'Tarvelle/%s\n' README.txt LICENSE.txt "${files[@]}" | sort)
have=$(unzip -Z1 "$zipfile" | sort)
[[ "$have" == "$want" ]] && pass "zip holds $(echo $have)" || fail "zip holds: $have"
unzip -q "$zipfile" -d "$work/zip"
for f in "${files[@]}"; do cmp -s "$bin/$f" "$work/zip/Tarvelle/$f" || fail "zip's $f differs from $bin/$f"; done
head -c3 "$work/zip/Tarvelle/README.txt" | cmp -s - <(printf '\xef\xbb\xbf') || fail "README.txt has no UTF-8 byte-order mark"
for doc in README.txt LICENSE.txt; do
  if grep -qv $'\r$' "$work/zip/Tarvelle/$doc"; then fail "$doc has lines without CRLF"; else pass "$doc has CRLF lines"; fi
done
grep -q "GNU GENERAL PUBLIC LICENSE" "$work/zip/Tarvelle/LICENSE.txt" && grep -q "TERMS AND CONDITIONS" "$work/zip/Tarvelle/LICENSE.txt" &&
  pass "LICENSE.txt holds the GPL's text" || fail "LICENSE.txt lacks the GPL's text"

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
"$wine" cmd /c exit >/dev/null 2>&1 || true
w() { "$wine" "$@" 2>/dev/null | tr -d '\r'; }
# Windows opens a .scr through its file type, which wine's fresh prefix lacks: as Windows has it.
w reg add 'HKCR\.scr' /ve /d scrfile /f >/dev/null
w reg add 'HKCR\scrfile\shell\open\command' /ve /d '"%1" /S' /f >/dev/null
drive=$WINEPREFIX/drive_c
appdata=$("$wine" winepath -u "$(w cmd /c echo %APPDATA%)" 2>/dev/null)
mkdir -p "$appdata/Tarvelle"
printf '[Option]\r\nSound=0\r\n' >"$appdata/Tarvelle/Tarvelle.ini"
cp "$appdata/Tarvelle/Tarvelle.ini" "$work/settings.ini"

app='C:\Program Files\Tarvelle'
appdir="$drive/Program Files/Tarvelle"
startmenu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Tarvelle.lnk"
uninst='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvelle'
regvalue() { w reg query "$1" /v "$2" | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }

check_installed() {  # what one install leaves, after $1
  local rc=0
  for f in "${files[@]}"; do cmp -s "$bin/$f" "$appdir/$f" || { fail "$1: Program Files\\Tarvelle\\$f missing or different"; rc=1; }; done
  [[ -f "$appdir/Uninstall.exe" && -f "$appdir/TarvelleSettings.exe" ]] || { fail "$1: Uninstall.exe or TarvelleSettings.exe missing"; rc=1; }
  for doc in README.txt LICENSE.txt; do
    cmp -s "$work/zip/Tarvelle/$doc" "$appdir/$doc" || { fail "$1: Program Files\\Tarvelle\\$doc missing or not the zip's"; rc=1; }
  done
  local kb
  kb=$(regvalue "$uninst" EstimatedSize)
  kb=$((kb))
  local real=$(( ($(cat "${files[@]/#/$appdir/}" "$appdir/README.txt" "$appdir/LICENSE.txt" "$bin/Tarvelle.scr" | wc -c) + 1023) / 1024 ))
  (( kb >= real && kb <= real + 8 )) || { fail "$1: EstimatedSize $kb KiB for $real KiB of files"; rc=1; }
  cmp -s "$bin/Tarvelle.scr" "$drive/windows/system32/Tarvelle.scr" || { fail "$1: system32\\Tarvelle.scr missing or different"; rc=1; }
  [[ ! -e "$drive/windows/syswow64/Tarvelle.scr" ]] || { fail "$1: Tarvelle.scr went to syswow64"; rc=1; }
  [[ "$(regvalue 'HKLM\SOFTWARE\Tarvelle' InstallDir)" == "$app" ]] || { fail "$1: HKLM\\SOFTWARE\\Tarvelle InstallDir is not $app"; rc=1; }
  [[ "$(regvalue "$uninst" DisplayName)" == Tarvelle ]] || { fail "$1: no uninstall entry named Tarvelle"; rc=1; }
  [[ "$(regvalue "$uninst" QuietUninstallString)" == "\"$app\\Uninstall.exe\" /S" ]] || { fail "$1: QuietUninstallString"; rc=1; }
  [[ "$(regvalue "$uninst" DisplayVersion)" =~ ^[0-9]+\.[0-9]+$ ]] || { fail "$1: DisplayVersion"; rc=1; }
  [[ -f "$startmenu" ]] || { fail "$1: no Start-menu entry"; rc=1; }
  [[ $rc -eq 0 ]] && pass "$1: files, system32 copy, registry, uninstall entry and Start-menu entry in place"
}

desktop='HKCU\Control Panel\Desktop'
w reg add "$desktop" /v ScreenSaveActive /d 0 /f >/dev/null
w reg delete "$desktop" /v SCRNSAVE.EXE /f >/dev/null 2>&1 || true
"$wine" "$setup" /S >/dev/null 2>&1 || fail "setup /S exited $?"
wineserver -w
check_installed "silent install"

if [[ "${STANDIN:-0}" == 1 ]]; then
  rm -f "$work/started.log"
  TARVELLE_STANDIN_LOG=$("$wine" winepath -w "$work/started.log" 2>/dev/null) \
    "$wine" start /wait 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Tarvelle.lnk' >/dev/null 2>&1 || true
  wineserver -w
  started=$(tr -d '\r' <"$work/started.log" 2>/dev/null || true)
  [[ "$started" == "\"$app\\Tarvelle.scr\" /c" ]] && pass "Start-menu entry starts Tarvelle.scr /c" \
    || fail "Start-menu entry started: '${started:-nothing}'"
fi

"$wine" "$setup" /S >/dev/null 2>&1 || fail "second setup /S exited $?"
wineserver -w
check_installed "install over an installed copy"

# The user chose Tarvelle in Windows' settings (which also turns the screen saver on).
w reg add "$desktop" /v SCRNSAVE.EXE /d 'C:\windows\system32\Tarvelle.scr' /f >/dev/null
w reg add "$desktop" /v ScreenSaveActive /d 1 /f >/dev/null
"$wine" "$appdir/Uninstall.exe" /S >/dev/null 2>&1 || fail "uninstall /S exited $?"
wineserver -w
if w reg query "$desktop" /v SCRNSAVE.EXE >/dev/null 2>&1; then
  fail "uninstall left SCRNSAVE.EXE = $(regvalue "$desktop" SCRNSAVE.EXE)"
elif [[ "$(regvalue "$desktop" ScreenSaveActive)" != 0 ]]; then
  fail "uninstall set ScreenSaveActive to '$(regvalue "$desktop" ScreenSaveActive)', not back to 0"
else
  pass "uninstall cleared the chosen screen saver (Tarvelle) and gave back ScreenSaveActive=0"
fi
left=()
[[ -e "$appdir" ]] && left+=("Program Files\\Tarvelle")
[[ -e "$drive/windows/system32/Tarvelle.scr" ]] && left+=("system32\\Tarvelle.scr")
[[ -e "$startmenu" ]] && left+=("Start-menu entry")
w reg query 'HKLM\SOFTWARE\Tarvelle' >/dev/null && left+=("HKLM\\SOFTWARE\\Tarvelle")
w reg query "$uninst" >/dev/null && left+=("uninstall entry")
[[ ${#left[@]} -eq 0 ]] && pass "silent uninstall removed everything it installed" || fail "uninstall left: ${left[*]}"
cmp -s "$work/settings.ini" "$appdata/Tarvelle/Tarvelle.ini" && pass "the user's settings are kept" \
  || fail "uninstall removed or changed %APPDATA%\\Tarvelle\\Tarvelle.ini"

# Another screen saver chosen: the uninstaller leaves the choice alone.
"$wine" "$setup" /S >/dev/null 2>&1 || fail "third setup /S exited $?"
wineserver -w
w reg add "$desktop" /v SCRNSAVE.EXE /d 'C:\windows\system32\Bubbles.scr' /f >/dev/null
w reg add "$desktop" /v ScreenSaveActive /d 1 /f >/dev/null
"$wine" "$appdir/Uninstall.exe" /S >/dev/null 2>&1 || fail "second uninstall /S exited $?"
wineserver -w
[[ "$(regvalue "$desktop" SCRNSAVE.EXE)" == 'C:\windows\system32\Bubbles.scr' && "$(regvalue "$desktop" ScreenSaveActive)" == 1 ]] &&
  pass "uninstall kept another chosen screen saver" || fail "uninstall changed another chosen screen saver"

[[ $failures -eq 0 ]] || { echo "package-under-wine.sh: $failures failure(s)" >&2; exit 1; }

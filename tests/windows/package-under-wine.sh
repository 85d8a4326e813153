#!/usr/bin/env bash
# Installs the Windows packages under wine, in a wine prefix of its own, and checks them as a
# user would find them: the zip's folder; after `setup.exe /S` the files in Program Files\Tarvelle
# and the system folder, HKLM\SOFTWARE\Tarvelle "InstallDir", the entry in the list of installed
# programs, the Start-menu entry; a second install over the first; after the quiet uninstall
# nothing of it left, the user's settings in %APPDATA%\Tarvelle kept.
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
want=$(printf 'Tarvelle/%s\n' readme.txt "${files[@]}" | sort)
have=$(unzip -Z1 "$zipfile" | sort)
[[ "$have" == "$want" ]] && pass "zip holds $(echo $have)" || fail "zip holds: $have"
unzip -q "$zipfile" -d "$work/zip"
for f in "${files[@]}"; do cmp -s "$bin/$f" "$work/zip/Tarvelle/$f" || fail "zip's $f differs from $bin/$f"; done
head -c3 "$work/zip/Tarvelle/readme.txt" | cmp -s - <(printf '\xef\xbb\xbf') || fail "readme.txt has no UTF-8 byte-order mark"
if grep -q $'[^\r]$' "$work/zip/Tarvelle/readme.txt"; then fail "readme.txt has lines without CRLF"; else pass "readme.txt is UTF-8 with BOM and CRLF"; fi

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
  cmp -s "$bin/Tarvelle.scr" "$drive/windows/system32/Tarvelle.scr" || { fail "$1: system32\\Tarvelle.scr missing or different"; rc=1; }
  [[ ! -e "$drive/windows/syswow64/Tarvelle.scr" ]] || { fail "$1: Tarvelle.scr went to syswow64"; rc=1; }
  [[ "$(regvalue 'HKLM\SOFTWARE\Tarvelle' InstallDir)" == "$app" ]] || { fail "$1: HKLM\\SOFTWARE\\Tarvelle InstallDir is not $app"; rc=1; }
  [[ "$(regvalue "$uninst" DisplayName)" == Tarvelle ]] || { fail "$1: no uninstall entry named Tarvelle"; rc=1; }
  [[ "$(regvalue "$uninst" QuietUninstallString)" == "\"$app\\Uninstall.exe\" /S" ]] || { fail "$1: QuietUninstallString"; rc=1; }
  [[ "$(regvalue "$uninst" DisplayVersion)" =~ ^[0-9]+\.[0-9]+$ ]] || { fail "$1: DisplayVersion"; rc=1; }
  [[ -f "$startmenu" ]] || { fail "$1: no Start-menu entry"; rc=1; }
  [[ $rc -eq 0 ]] && pass "$1: files, system32 copy, registry, uninstall entry and Start-menu entry in place"
}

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

"$wine" "$appdir/Uninstall.exe" /S >/dev/null 2>&1 || fail "uninstall /S exited $?"
wineserver -w
left=()
[[ -e "$appdir" ]] && left+=("Program Files\\Tarvelle")
[[ -e "$drive/windows/system32/Tarvelle.scr" ]] && left+=("system32\\Tarvelle.scr")
[[ -e "$startmenu" ]] && left+=("Start-menu entry")
w reg query 'HKLM\SOFTWARE\Tarvelle' >/dev/null && left+=("HKLM\\SOFTWARE\\Tarvelle")
w reg query "$uninst" >/dev/null && left+=("uninstall entry")
[[ ${#left[@]} -eq 0 ]] && pass "silent uninstall removed everything it installed" || fail "uninstall left: ${left[*]}"
cmp -s "$work/settings.ini" "$appdata/Tarvelle/Tarvelle.ini" && pass "the user's settings are kept" \
  || fail "uninstall removed or changed %APPDATA%\\Tarvelle\\Tarvelle.ini"

[[ $failures -eq 0 ]] || { echo "package-under-wine.sh: $failures failure(s)" >&2; exit 1; }

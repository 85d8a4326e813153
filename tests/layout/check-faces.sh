#!/usr/bin/env bash
# The folders keep the two faces apart:
#  - a file under a qt/, x11/ or posix/ folder of a layer is never compiled into a Windows build,
#    a file under a win32/ folder never into a Linux build (read off the build's compile commands);
#  - a file at the root of a layer with faces (app, show, config, editor, platform) includes no
#    Qt, xcb, X11 or Windows header.
# Usage: check-faces.sh SOURCE-ROOT COMPILE-COMMANDS-JSON linux|windows
set -euo pipefail
root=${1:?source root}
commands=${2:?compile_commands.json}
system=${3:?linux or windows}
layers='app|show|config|editor|platform'
status=0

if [[ ! -f $commands ]]; then
  echo "check-faces.sh: no $commands (configure with CMAKE_EXPORT_COMPILE_COMMANDS)" >&2
  exit 1
fi
case $system in
  linux) wrong='win32' ;;
  windows) wrong='qt|x11|posix' ;;
  *) echo "check-faces.sh: the system is linux or windows, not '$system'" >&2; exit 1 ;;
esac
files=$(grep -oE '"file": *"[^"]*"' "$commands" | sed -E 's/^"file": *"(.*)"$/\1/' | sort -u)
if [[ -z $files ]]; then
  echo "check-faces.sh: $commands names no file" >&2
  exit 1
fi
while IFS= read -r file; do
  rel=${file#"$root"/}
  if [[ $rel =~ ^($layers)/(.*/)?($wrong)/ ]]; then
    echo "a ${BASH_REMATCH[3]}/ file in the $system build: $rel"
    status=1
  fi
done <<<"$files"

header='(Q[A-Z][A-Za-z0-9]*|Qt[A-Za-z]+/[^>]*|xcb/[^>]*|X11/[^>]*|[Ww]indows\.h|windowsx\.h|win(user|gdi|base|reg|def|nt|error)\.h|mmsystem\.h|commctrl\.h|commdlg\.h|shellapi\.h|shlobj\.h|shlwapi\.h|objbase\.h|imm\.h|dwmapi\.h|scrnsave\.h)'
for layer in app show config editor platform; do
  for file in "$root/$layer"/*.cpp "$root/$layer"/*.h "$root/$layer"/*.inc; do
    [[ -f $file ]] || continue
    while IFS= read -r line; do
      echo "a face's header at the root of $layer/: ${file#"$root"/}: $line"
      status=1
    done < <(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<$header>" "$file" || true)
  done
done
if [[ $status -eq 0 ]]; then
  echo "the $system build compiles only its own face, and the layers' roots include no face's header"
fi
exit $status

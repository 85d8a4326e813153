; TarvelleSettings.exe: opens Tarvelle's settings (Tarvelle.scr /c beside it) for the Start menu.
; A shortcut cannot start a .scr with a switch of its own: Windows opens a .scr through its file
; type, whose command ("%1" /S) drops the shortcut's arguments and starts the show. This program
; starts it with CreateProcess instead. Built by scripts/windows-package.sh:
;   makensis -DOUTFILE=<TarvelleSettings.exe> -DVERSION=2.0 data/windows/TarvelleSettings.nsi
Unicode true
Target amd64-unicode
SilentInstall silent
RequestExecutionLevel user
ManifestDPIAware true

!ifndef OUTFILE
  !define OUTFILE "TarvelleSettings.exe"
!endif
!ifndef VERSION
  !define VERSION "2.0"
!endif

Name "Tarvelle"
OutFile "${OUTFILE}"
Icon "${__FILEDIR__}\..\..\app\win32\res\Tarvelle.ico"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "Tarvelle"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Tarvelle settings"
VIAddVersionKey /LANG=0 "LegalCopyright" "GNU General Public License, version 3 or later"

Section
  Exec '"$EXEDIR\Tarvelle.scr" /c'
SectionEnd

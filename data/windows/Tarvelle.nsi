; The Windows installer of Tarvelle: Tarvelle.scr with its sounds and help in Program Files\Tarvelle,
; a copy of Tarvelle.scr in the system folder (where Windows' screen-saver settings list screen
; savers), the install folder in HKLM\SOFTWARE\Tarvelle "InstallDir" (where an installed copy looks
; for its data; its settings go to %APPDATA%\Tarvelle), a Start-menu entry that opens the settings,
; and an uninstaller in "Apps" / "Programs and Features". /S installs silently, /D=folder chooses
; the folder. Built by scripts/windows-package.sh:
;   makensis -DBINDIR=<folder with Tarvelle.scr, BigFire.wav, Tarvelle.wav, Tarvelle.hlp>
;            -DSETTINGS_EXE=<TarvelleSettings.exe, from TarvelleSettings.nsi>
;            -DOUTFILE=<setup.exe> -DVERSION=2.0 data/windows/Tarvelle.nsi
; This file is UTF-8 with a byte-order mark, as makensis reads Unicode scripts.

Unicode true
Target amd64-unicode  ; Tarvelle.scr is a 64-bit program: so is its installer (no file or registry redirection)
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef BINDIR
  !error "BINDIR is not defined: the folder that holds Tarvelle.scr and its files"
!endif
!ifndef SETTINGS_EXE
  !error "SETTINGS_EXE is not defined: TarvelleSettings.exe, built from TarvelleSettings.nsi"
!endif
!ifndef OUTFILE
  !define OUTFILE "Tarvelle-setup.exe"
!endif
!ifndef VERSION
  !define VERSION "2.0"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvelle"
!define APP_KEY "SOFTWARE\Tarvelle"

Name "Tarvelle ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tarvelle"
BrandingText "Tarvelle ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "Tarvelle"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Tarvelle ${VERSION} setup"
VIAddVersionKey /LANG=0 "LegalCopyright" "GNU General Public License, version 3 or later"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${__FILEDIR__}\..\..\app\win32\res\Tarvelle.ico"
!define MUI_UNICON "${__FILEDIR__}\..\..\app\win32\res\Tarvelle.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\TarvelleSettings.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(OpenSettings)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; Japanese first (the program's language), English where Windows' own language is another.
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"
LangString OpenSettings ${LANG_JAPANESE} "Tarvelle の設定を開く"
LangString OpenSettings ${LANG_ENGLISH} "Open Tarvelle's settings"

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ; Installing again goes where the first installation went (unless /D= says otherwise).
  ReadRegStr $0 HKLM "${APP_KEY}" "InstallDir"
  ${If} $0 != ""
  ${AndIf} $INSTDIR == "$PROGRAMFILES64\Tarvelle"
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Section "Tarvelle"
  SetOutPath "$INSTDIR"
  File "${BINDIR}\Tarvelle.scr"
  File "${BINDIR}\BigFire.wav"
  File "${BINDIR}\Tarvelle.wav"
  File "${BINDIR}\Tarvelle.hlp"
  File "/oname=TarvelleSettings.exe" "${SETTINGS_EXE}"
  ; Windows' screen-saver settings list the screen savers of the system folder. A copy that is
  ; running (the screen saver is on) is replaced at the next start.
  SetOverwrite try
  ClearErrors
  File "/oname=$SYSDIR\Tarvelle.scr" "${BINDIR}\Tarvelle.scr"
  ${If} ${Errors}
    File "/oname=$SYSDIR\Tarvelle.scr.new" "${BINDIR}\Tarvelle.scr"
    Rename /REBOOTOK "$SYSDIR\Tarvelle.scr.new" "$SYSDIR\Tarvelle.scr"
  ${EndIf}
  SetOverwrite on

  WriteRegStr HKLM "${APP_KEY}" "InstallDir" "$INSTDIR"

  ; The settings: Tarvelle.scr /c (its configuration dialog), through TarvelleSettings.exe (a
  ; shortcut straight to the .scr would start the show).
  CreateShortcut "$SMPROGRAMS\Tarvelle.lnk" "$INSTDIR\TarvelleSettings.exe" "" "$INSTDIR\Tarvelle.scr" 0 \
    SW_SHOWNORMAL "" "花火スクリーンセーバーの設定"

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tarvelle"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tarvelle"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tarvelle.scr,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Removes what the installer put there and nothing else: the user's settings in
; %APPDATA%\Tarvelle and the lists they wrote stay.
Section "Uninstall"
  Delete /REBOOTOK "$SYSDIR\Tarvelle.scr"
  Delete "$SMPROGRAMS\Tarvelle.lnk"
  Delete /REBOOTOK "$INSTDIR\Tarvelle.scr"
  Delete "$INSTDIR\BigFire.wav"
  Delete "$INSTDIR\Tarvelle.wav"
  Delete "$INSTDIR\Tarvelle.hlp"
  Delete "$INSTDIR\TarvelleSettings.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey HKLM "${APP_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

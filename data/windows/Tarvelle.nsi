; The Windows installer of Tarvelle: Tarvelle.scr with its sounds and help in Program Files\Tarvelle,
; a copy of Tarvelle.scr in the system folder (where Windows' screen-saver settings list screen
; savers), the install folder in HKLM\SOFTWARE\Tarvelle "InstallDir" (where an installed copy looks
; for its data; its settings go to %APPDATA%\Tarvelle), a Start-menu entry that opens the settings,
; and an uninstaller in "Apps" / "Programs and Features". /S installs silently, /D=folder chooses
; the folder. Built by scripts/windows-package.sh:
;   makensis -DBINDIR=<folder with Tarvelle.scr, BigFire.wav, Tarvelle.wav, Tarvelle.hlp>
;            -DDOCDIR=<folder with README.txt and LICENSE.txt, as the zip holds them>
;            -DINSTALL_KB=<the installed files' size in KiB, with the system folder's copy>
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
!ifndef DOCDIR
  !error "DOCDIR is not defined: the folder that holds README.txt and LICENSE.txt"
!endif
!ifndef INSTALL_KB
  !error "INSTALL_KB is not defined: the installed files' size in KiB"
!endif
!ifndef VERSION
  !define VERSION "2.0"
!endif
!ifndef OUTFILE
  !define OUTFILE "Tarvelle-${VERSION}-setup.exe"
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
!insertmacro MUI_PAGE_LICENSE "${DOCDIR}\LICENSE.txt"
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

Section "Tarvelle" SecMain
  SetOutPath "$INSTDIR"
  File "${BINDIR}\Tarvelle.scr"
  File "${BINDIR}\BigFire.wav"
  File "${BINDIR}\Tarvelle.wav"
  File "${BINDIR}\Tarvelle.hlp"
  File "${DOCDIR}\README.txt"
  File "${DOCDIR}\LICENSE.txt"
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
  ; Whether a screen saver was on before Tarvelle came (kept from the first installation), for
  ; the uninstaller to give back when Tarvelle is the chosen one then.
  ClearErrors
  ReadRegStr $0 HKLM "${APP_KEY}" "ScreenSaveActiveBefore"
  ${If} ${Errors}
    ReadRegStr $0 HKCU "Control Panel\Desktop" "ScreenSaveActive"
    WriteRegStr HKLM "${APP_KEY}" "ScreenSaveActiveBefore" "$0"
  ${EndIf}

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
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALL_KB}
SectionEnd

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ; The space asked for is what the files take once installed (the section would count the system
  ; folder's copy twice, with its fallback for a running copy).
  SectionSetSize ${SecMain} ${INSTALL_KB}
  ; Installing again goes where the first installation went (unless /D= says otherwise).
  ReadRegStr $0 HKLM "${APP_KEY}" "InstallDir"
  ${If} $0 != ""
  ${AndIf} $INSTDIR == "$PROGRAMFILES64\Tarvelle"
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Whether $0 (the chosen screen saver's path) names one of the Tarvelle.scr this removes, in its
; long or its short form (StrCmp ignores case): $1 is 1 then, else 0.
Function un.NamesOurs
  StrCpy $1 0
  ${If} $0 == ""
    Return
  ${EndIf}
  GetFullPathName /SHORT $2 "$SYSDIR\Tarvelle.scr"
  GetFullPathName /SHORT $3 "$INSTDIR\Tarvelle.scr"
  ${If} $0 == "$SYSDIR\Tarvelle.scr"
  ${OrIf} $0 == "$INSTDIR\Tarvelle.scr"
  ${OrIf} $0 == "$2"
  ${OrIf} $0 == "$3"
    StrCpy $1 1
  ${EndIf}
FunctionEnd

; Removes what the installer put there and nothing else: the user's settings in
; %APPDATA%\Tarvelle and the lists they wrote stay.
Section "Uninstall"
  ; Windows no longer points at a screen saver that is gone: the choice is cleared, and whether a
  ; screen saver is on goes back to what it was before Tarvelle, when the choice names ours.
  ReadRegStr $0 HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
  Call un.NamesOurs
  ${If} $1 == 1
    DeleteRegValue HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
    ClearErrors
    ReadRegStr $0 HKLM "${APP_KEY}" "ScreenSaveActiveBefore"
    ${IfNot} ${Errors}
    ${AndIf} $0 != ""
      WriteRegStr HKCU "Control Panel\Desktop" "ScreenSaveActive" "$0"
    ${Else}
      DeleteRegValue HKCU "Control Panel\Desktop" "ScreenSaveActive"
    ${EndIf}
  ${EndIf}
  Delete /REBOOTOK "$SYSDIR\Tarvelle.scr"
  Delete "$SMPROGRAMS\Tarvelle.lnk"
  Delete /REBOOTOK "$INSTDIR\Tarvelle.scr"
  Delete "$INSTDIR\BigFire.wav"
  Delete "$INSTDIR\Tarvelle.wav"
  Delete "$INSTDIR\Tarvelle.hlp"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\TarvelleSettings.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey HKLM "${APP_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

// A small host for the Win32 list editor, for looking at it under wine:
//   win32_editor_host
// opens the editor with the settings file and data folder beside this program, as the dialog's
// button does in Tarvelle.scr /c (its manifest, host.manifest, asks for what the program's does).
#include "EditorWindowWin.h"
#include "WinText.h"

#include <windows.h>

#include <string>

int main() {
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir(exe);
  dir.resize(dir.find_last_of(L'\\') + 1);
  const std::string dataDir = tv::win32::SjisFromWide(dir);
  tv::win32::OpenEditorOver(GetModuleHandleW(nullptr), nullptr, {dataDir + "Tarvelle.ini", dataDir});
  return 0;
}

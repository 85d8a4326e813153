// A small host for the Win32 configuration dialog, for looking at it under wine:
//   win32_config_host [TAB]
// shows the dialog on tab TAB (0..3) with the settings file and data folder beside this program,
// as Tarvelle.scr /c does (its manifest, host.manifest, asks for what the program's does).
#include "ConfigDialogWin.h"
#include "WinText.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>

namespace {

int gTab = 0;

void CALLBACK ShowTab(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND dialog = FindWindowW(L"TarvelleConfigDialog", nullptr);
  if (HWND tabs = dialog ? GetDlgItem(dialog, 1000) : nullptr) SendMessageW(tabs, TCM_SETCURFOCUS, gTab, 0);
}

}  // namespace

int main(int argc, char** argv) {
  gTab = argc > 1 ? std::atoi(argv[1]) : 0;
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring dir(exe);
  dir.resize(dir.find_last_of(L'\\') + 1);
  const std::string dataDir = tv::win32::SjisFromWide(dir);
  SetTimer(nullptr, 0, 100, ShowTab);
  tv::win32::RunConfigDialog(GetModuleHandleW(nullptr), nullptr, {dataDir + "Tarvelle.ini", dataDir});
  return 0;
}

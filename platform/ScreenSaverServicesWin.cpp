// Windows: the screen-saver running flag, the 9x password check and the password change.
#include "ScreenSaverServices.h"

#include <windows.h>

namespace tv {

void SetScreenSaverRunning(bool running) {
  BOOL old = FALSE;
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &old, 0);
}

bool ScreenSaverPasswordInUse() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma warning(suppress : 4996)
  if (GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD value = 0, size = sizeof value, type = 0;
  const bool inUse = RegQueryValueExA(key, "ScreenSaveUsepassword", nullptr, &type,
                                      reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                     type == REG_DWORD && value != 0;
  RegCloseKey(key);
  return inUse;
}

bool VerifyScreenSaverPassword(uintptr_t nativeWindow) {
  HMODULE lib = LoadLibraryA("PASSWORD.CPL");
  if (!lib) return true;
  using Verify = BOOL(WINAPI*)(HWND);
  auto verify = reinterpret_cast<Verify>(GetProcAddress(lib, "VerifyScreenSavePwd"));
  const bool ok = !verify || verify(reinterpret_cast<HWND>(nativeWindow)) != 0;
  FreeLibrary(lib);
  return ok;
}

void ChangeScreenSaverPassword(uintptr_t parentWindow) {
  HMODULE lib = LoadLibraryA("MPR.DLL");
  if (!lib) return;
  using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
  if (auto change = reinterpret_cast<Change>(GetProcAddress(lib, "PwdChangePasswordA"))) {
    change("SCRSAVE", reinterpret_cast<HWND>(parentWindow), 0, nullptr);
  }
  FreeLibrary(lib);
}

}  // namespace tv

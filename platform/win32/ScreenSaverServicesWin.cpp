// Windows: the screen-saver running flag, the 9x password check and the password change, through the
// wide functions (PwdChangePasswordA has no other form: its provider name is ASCII).
#include "ScreenSaverServices.h"

#include <windows.h>

namespace tv {
namespace {

// GetVersionExA is deprecated, but it is how a program tells the 9x family from NT.
#if defined(_MSC_VER)
#pragma warning(push)
#pragma warning(disable : 4996)
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
bool IsNtFamily() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}
#if defined(_MSC_VER)
#pragma warning(pop)
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// A function of a library by name; through void (*)() as GetProcAddress's result is a generic
// function pointer.
template <class Function>
Function ProcAddress(HMODULE lib, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(lib, name)));
}

}  // namespace

void SetScreenSaverRunning(bool running) {
  BOOL old = FALSE;
  SystemParametersInfoW(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &old, 0);
}

bool ScreenSaverPasswordInUse() {
  if (IsNtFamily()) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD value = 0, size = sizeof value, type = 0;
  const bool inUse = RegQueryValueExW(key, L"ScreenSaveUsepassword", nullptr, &type,
                                      reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                     type == REG_DWORD && value != 0;
  RegCloseKey(key);
  return inUse;
}

bool VerifyScreenSaverPassword(uintptr_t nativeWindow) {
  HMODULE lib = LoadLibraryW(L"PASSWORD.CPL");
  if (!lib) return true;
  using Verify = BOOL(WINAPI*)(HWND);
  auto verify = ProcAddress<Verify>(lib, "VerifyScreenSavePwd");
  const bool ok = !verify || verify(reinterpret_cast<HWND>(nativeWindow)) != 0;
  FreeLibrary(lib);
  return ok;
}

void ChangeScreenSaverPassword(uintptr_t parentWindow) {
  HMODULE lib = LoadLibraryW(L"MPR.DLL");
  if (!lib) return;
  using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
  if (auto change = ProcAddress<Change>(lib, "PwdChangePasswordA")) {
    change("SCRSAVE", reinterpret_cast<HWND>(parentWindow), 0, nullptr);
  }
  FreeLibrary(lib);
}

}  // namespace tv

#include "WinAppPaths.h"

#include "WinText.h"

#include <windows.h>

#include <vector>

namespace tv::win32 {
namespace {

std::wstring ExeFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      std::wstring p(path.data(), n);
      const size_t slash = p.find_last_of(L"\\/");
      return slash == std::wstring::npos ? std::wstring() : p.substr(0, slash + 1);
    }
    path.resize(path.size() * 2);
  }
}

std::wstring SystemFolder() {
  wchar_t dir[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(dir, n) : std::wstring();
}

// The installer's InstallDir, from the 64-bit view of the registry or else the 32-bit one.
std::wstring InstallDir() {
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Tarvelle", 0, KEY_READ | view, &key) != ERROR_SUCCESS) continue;
    DWORD type = 0, size = 0;
    std::wstring value;
    if (RegQueryValueExW(key, L"InstallDir", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0 && size < 65536) {
      std::vector<wchar_t> buf(size / sizeof(wchar_t) + 1, L'\0');
      if (RegQueryValueExW(key, L"InstallDir", nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) ==
          ERROR_SUCCESS)
        value = buf.data();
    }
    RegCloseKey(key);
    if (!value.empty()) return value;
  }
  return {};
}

std::wstring Environment(const wchar_t* name) {
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::vector<wchar_t> buf(n);
  const DWORD got = GetEnvironmentVariableW(name, buf.data(), n);
  return got > 0 && got < n ? std::wstring(buf.data(), got) : std::wstring();
}

}  // namespace

const WindowsLayout& CurrentWindowsLayout() {
  static const WindowsLayout layout = ResolveWindowsLayout(
      SjisFromWide(ExeFolder()), SjisFromWide(SystemFolder()), SjisFromWide(InstallDir()),
      SjisFromWide(Environment(L"APPDATA")), [](const std::string& sjisPath) {
        const DWORD a = GetFileAttributesW(WideFromSjis(sjisPath).c_str());
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
      });
  return layout;
}

std::string DataDir() { return CurrentWindowsLayout().dataDir; }

std::string SettingsPath() {
  const WindowsLayout& layout = CurrentWindowsLayout();
  if (layout.settingsDir.empty()) return {};
  if (layout.installed) CreateDirectoryW(WideFromSjis(layout.settingsDir).c_str(), nullptr);
  return layout.settingsDir + "Tarvelle.ini";
}

}  // namespace tv::win32

// Stands in for Tarvelle.scr where the installer is tested: a Windows program with Tarvelle.scr's
// resources that, when TARVELLE_STANDIN_LOG names a file, appends its command line there (so that
// a test sees what a shortcut started) and ends.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  wchar_t log[MAX_PATH];
  if (GetEnvironmentVariableW(L"TARVELLE_STANDIN_LOG", log, MAX_PATH) == 0) return 0;
  FILE* f = _wfopen(log, L"ab");
  if (!f) return 1;
  const wchar_t* line = GetCommandLineW();
  char utf8[4096];
  const int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, sizeof utf8, nullptr, nullptr);
  if (n > 1) std::fwrite(utf8, 1, static_cast<size_t>(n - 1), f);
  std::fputc('\n', f);
  std::fclose(f);
  return 0;
}

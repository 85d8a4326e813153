// A small host for "/p": a window of 152 x 112 client pixels (the size of the little screen in
// Windows' settings), into which it starts the given .scr with "/p HWND". It prints, one a line:
// "child W H" for the child window it finds there (or "child none" after 10 s), then closes its
// window and prints "ended MS" when the .scr has ended (milliseconds after the window has gone) or
// "ended never" after 10 s. Exit code 0 when the child filled the client area and the .scr ended
// within a second.
//   preview-host SCR
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

BOOL CALLBACK FirstChild(HWND child, LPARAM out) {
  *reinterpret_cast<HWND*>(out) = child;
  return FALSE;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 2) return 2;
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.lpszClassName = L"PreviewHost";
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  RegisterClassW(&wc);
  RECT r{0, 0, 152, 112};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  HWND host = CreateWindowW(L"PreviewHost", L"preview host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
  std::wstring cmd = L"\"" + std::wstring(argv[1]) + L"\" /p " + std::to_wstring(reinterpret_cast<uintptr_t>(host));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 2;

  HWND child = nullptr;
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!child && GetTickCount64() < deadline) {
    Pump();
    EnumChildWindows(host, FirstChild, reinterpret_cast<LPARAM>(&child));
    if (!child) Sleep(20);
  }
  bool filled = false;
  if (child) {
    Sleep(500);  // a few ticks of the show
    Pump();
    RECT c{};
    GetClientRect(child, &c);
    std::printf("child %ld %ld\n", c.right - c.left, c.bottom - c.top);
    filled = c.right - c.left == 152 && c.bottom - c.top == 112;
  } else {
    std::printf("child none\n");
  }
  std::fflush(stdout);
  // The parent has gone when DestroyWindow returns (wine without a window manager spends up to 2 s
  // in it waiting for the X server to unmap the window; printed as "destroyed MS").
  const ULONGLONG destroying = GetTickCount64();
  DestroyWindow(host);
  const ULONGLONG closed = GetTickCount64();
  std::printf("destroyed %llu\n", closed - destroying);
  bool ended = false;
  while (GetTickCount64() < closed + 10000) {
    Pump();
    if (WaitForSingleObject(pi.hProcess, 10) == WAIT_OBJECT_0) {
      ended = true;
      break;
    }
  }
  const ULONGLONG ms = GetTickCount64() - closed;
  if (ended) {
    std::printf("ended %llu\n", ms);
  } else {
    std::printf("ended never\n");
    TerminateProcess(pi.hProcess, 1);
  }
  std::fflush(stdout);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return filled && ended && ms <= 1000 ? 0 : 1;
}

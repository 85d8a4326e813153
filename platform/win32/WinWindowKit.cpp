#include "WinWindowKit.h"

#include "WinText.h"

#include <commctrl.h>
#include <commdlg.h>

namespace tv::win32 {

namespace {

BOOL CALLBACK FirstIcon(HMODULE module, LPCWSTR, LPWSTR name, LONG_PTR param) {
  *reinterpret_cast<HICON*>(param) = LoadIconW(module, name);
  return FALSE;  // the first icon group is the program's icon
}

struct Search {
  int id;
  HWND found;
};

BOOL CALLBACK MatchId(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<Search*>(param);
  if (GetDlgCtrlID(child) != s->id) return TRUE;
  s->found = child;
  return FALSE;
}

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfoW(monitor, &mi)) return TRUE;
  auto* areas = reinterpret_cast<std::vector<WindowRect>*>(param);
  const WindowRect area{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right - mi.rcWork.left, mi.rcWork.bottom - mi.rcWork.top};
  if (mi.dwFlags & MONITORINFOF_PRIMARY) {
    areas->insert(areas->begin(), area);
  } else {
    areas->push_back(area);
  }
  return TRUE;
}

}  // namespace

std::vector<WindowRect> MonitorWorkAreas() {
  std::vector<WindowRect> areas;
  EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
  return areas;
}

int WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpi = [] {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<GetDpiForWindowFn>(
                        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetDpiForWindow")))
                  : nullptr;
  }();
  const UINT dpi = getDpi ? getDpi(window) : 0;
  return dpi ? static_cast<int>(dpi) : 96;
}

HICON ProgramIcon(HINSTANCE instance) {
  HICON icon = nullptr;
  EnumResourceNamesW(instance, RT_GROUP_ICON, FirstIcon, reinterpret_cast<LONG_PTR>(&icon));
  return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

bool RegisterWindowClassOnce(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HBRUSH background, UINT style,
                             int windowExtra, HICON icon) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(instance, name, &wc)) return true;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = windowExtra;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  wc.hIcon = icon;
  return RegisterClassExW(&wc) != 0;
}

void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HICON icon, UINT style) {
  RegisterWindowClassOnce(instance, name, proc, GetSysColorBrush(COLOR_BTNFACE), style, 0, icon);
}

std::string RunFileDialog(HWND owner, const FileDialogRequest& request) {
  // The pairs NUL-separated, ending in two NULs.
  std::wstring filter;
  for (const auto& [desc, pattern] : request.filters) filter += WideFromUtf8(desc) + L'\0' + WideFromUtf8(pattern) + L'\0';
  filter += L'\0';
  std::wstring dir = WideFromSjis(request.initialDir);
  while (dir.size() > 3 && (dir.back() == L'\\' || dir.back() == L'/')) dir.pop_back();  // as the dialog takes it
  std::vector<wchar_t> file(32768, L'\0');
  WideFromSjis(request.startName).copy(file.data(), file.size() - 1);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
  ofn.lpstrDefExt = request.defaultExtension;
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | request.flags;
  if (!(request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return {};
  return SjisFromWide(file.data());
}

HWND MakeToolTips(HINSTANCE instance, HWND owner, HFONT font) {
  HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance,
                              nullptr);
  SendMessageW(tips, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return tips;
}

void AddHint(HWND tooltips, HWND owner, HWND control, const char* utf8) {
  std::wstring text = WideFromUtf8(utf8);
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = owner;
  ti.uId = reinterpret_cast<UINT_PTR>(control);
  ti.lpszText = text.data();  // copied by the tool tip
  SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void AddAreaHint(HWND tooltips, HWND window, const RECT& area, const char* utf8) {
  std::wstring text = WideFromUtf8(utf8);
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = window;
  ti.uId = static_cast<UINT_PTR>(area.left) << 16 | static_cast<UINT_PTR>(area.top & 0xFFFF);
  ti.rect = area;
  ti.lpszText = text.data();
  SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

bool ForwardToTopLevel(HWND pane, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      result = SendMessageW(GetAncestor(pane, GA_ROOT), msg, wp, lp);
      return true;
    default:
      return false;
  }
}

LRESULT ForgetWindowAtNcDestroy(HWND& window, WPARAM wp, LPARAM lp) {
  HWND gone = window;
  SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
  window = nullptr;
  return DefWindowProcW(gone, WM_NCDESTROY, wp, lp);
}

SIZE TextExtent(HWND window, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size;
}

HWND FindDescendantById(HWND root, int id) {
  if (!root || id == 0) return nullptr;
  Search s{id, nullptr};
  EnumChildWindows(root, MatchId, reinterpret_cast<LPARAM>(&s));  // EnumChildWindows descends
  return s.found;
}

}  // namespace tv::win32

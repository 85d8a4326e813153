#pragma once
// Small pieces every window of the Win32 face builds with: its window classes, the program's
// icon, tool tips on controls, and finding a control by its id anywhere below a window.
#include "WindowPlacement.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace tv::win32 {

// The dots per inch a window is shown at (GetDpiForWindow where Windows has it), else 96.
int WindowDpi(HWND window);
// The monitors' work areas (without task bars), the primary first, for PlaceOnScreens.
std::vector<WindowRect> MonitorWorkAreas();
// The program's own icon (its first icon resource), else the system's application icon.
HICON ProgramIcon(HINSTANCE instance);
// Registers a window class with an arrow cursor unless it is there already; false when it could
// not be.
bool RegisterWindowClassOnce(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HBRUSH background,
                             UINT style = 0, int windowExtra = 0, HICON icon = nullptr);
// The same on the dialog face colour.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HICON icon = nullptr,
                         UINT style = 0);
// The common open or save dialog over owner (OFN_EXPLORER, OFN_HIDEREADONLY, OFN_NOCHANGEDIR and
// `flags`): filters are (description, pattern) pairs in UTF-8, the folder and the start name
// Shift-JIS. The chosen path in Shift-JIS, empty when the user cancelled.
struct FileDialogRequest {
  bool save = false;
  std::vector<std::pair<std::string, std::string>> filters;
  std::string initialDir;
  std::string startName;
  const wchar_t* defaultExtension = nullptr;
  DWORD flags = 0;
};
std::string RunFileDialog(HWND owner, const FileDialogRequest& request);
// A tool tip window for owner's controls, in font.
HWND MakeToolTips(HINSTANCE instance, HWND owner, HFONT font);
// The hint of control (UTF-8) in the tool tips of owner.
void AddHint(HWND tooltips, HWND owner, HWND control, const char* utf8);
// A hint over a rectangle of window's client area (for a greyed control, which gets no mouse).
void AddAreaHint(HWND tooltips, HWND window, const RECT& area, const char* utf8);
// A bar or page that holds controls hands their notifications (commands, notifications, scrolls,
// owner drawing, colours) to its top-level window: true, with that window's answer, for those.
bool ForwardToTopLevel(HWND pane, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
// WM_NCDESTROY of a window whose object keeps it in `window` and GWLP_USERDATA: both let go, so
// that nothing more reaches the object; the default answer.
LRESULT ForgetWindowAtNcDestroy(HWND& window, WPARAM wp, LPARAM lp);
// The size of text in font, as window's device context draws it.
SIZE TextExtent(HWND window, HFONT font, const std::wstring& text);
// The control of that id among root's children and their children; null when none (or id 0).
HWND FindDescendantById(HWND root, int id);

}  // namespace tv::win32

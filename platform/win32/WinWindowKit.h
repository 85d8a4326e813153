#pragma once
// Small pieces every window of the Win32 face builds with: its window classes, the program's
// icon, tool tips on controls, and finding a control by its id anywhere below a window.
#include <windows.h>

#include <string>

namespace tv::win32 {

// The dots per inch a window is shown at (GetDpiForWindow where Windows has it), else 96.
int WindowDpi(HWND window);
// The program's own icon (its first icon resource), else the system's application icon.
HICON ProgramIcon(HINSTANCE instance);
// Registers a window class with an arrow cursor on the dialog face colour; registering it again
// (a second window of the kind) fails harmlessly.
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HICON icon = nullptr,
                         UINT style = 0);
// A tool tip window for owner's controls, in font.
HWND MakeToolTips(HINSTANCE instance, HWND owner, HFONT font);
// The hint of control (UTF-8) in the tool tips of owner.
void AddHint(HWND tooltips, HWND owner, HWND control, const char* utf8);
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

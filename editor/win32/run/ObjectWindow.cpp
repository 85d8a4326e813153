/*
 * Registers window classes on demand and tears down an object's window, clearing the caller's
 * handle so that a second call does nothing.
 */
#include "ObjectWindow.h"

namespace tv::win32 {

bool RegisterWindowClassOnce(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HBRUSH background, UINT style,
                             int windowExtra) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A class already found under this name is kept as it is, whatever procedure or style is passed.
  if (GetClassInfoExW(instance, name, &wc)) return true;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = windowExtra;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

void DestroyObjectWindow(HWND& window) {
  if (window && IsWindow(window)) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
  window = nullptr;
}

}  // namespace tv::win32

#pragma once
// What each of the run components does with its own window class: registered once per process,
// its object handed in at creation and kept in GWLP_USERDATA, every message from WM_NCCREATE on
// going to the object's handler, and the window destroyed with the object.
#include <windows.h>

namespace tv::win32 {

// Registers the class unless it is there already; false when it could not be.
bool RegisterWindowClassOnce(HINSTANCE instance, const wchar_t* name, WNDPROC proc, HBRUSH background,
                             UINT style = 0, int windowExtra = 0);

// The body of a component's window procedure: `window` (the member that holds the handle) is set
// at WM_NCCREATE, and messages go to `handler` while the object is attached.
template <class T>
LRESULT DispatchToObject(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, HWND T::*window,
                         LRESULT (T::*handler)(UINT, WPARAM, LPARAM)) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->*window = hwnd;
  }
  auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return (self->*handler)(msg, wp, lp);
}

// The object goes: its window (if still there) is detached first, so that no message of its
// destruction reaches the object, then destroyed.
void DestroyObjectWindow(HWND& window);

}  // namespace tv::win32

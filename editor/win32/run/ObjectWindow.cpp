#include "ObjectWindow.h"

namespace tv::win32 {

void DestroyObjectWindow(HWND& window) {
  if (window && IsWindow(window)) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
  window = nullptr;
}

}  // namespace tv::win32

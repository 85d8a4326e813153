// win32-window-rect WHAT [NAME]: prints the screen rectangle ("left top width height") of a
// visible window of any program on the desktop; exit code 1 when there is none. The end-to-end
// scripts find what they click and look at with it.
//   config [NAME]   the configuration dialog, or its control NAME ("Button1", ...)
//   editor [NAME]   the list editor, or its control NAME ("pbxScreen", "sgdList", ...)
//   class CLASS     the first top-level window of window class CLASS ("#32770": a message box)
#include "ConfigControlNames.h"
#include "EditorControlIds.h"
#include "WinText.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  std::wstring cls;
  HWND found = nullptr;
};

BOOL CALLBACK TopLevel(HWND w, LPARAM param) {
  auto& s = *reinterpret_cast<Search*>(param);
  wchar_t cls[128] = {};
  GetClassNameW(w, cls, 128);
  if (!IsWindowVisible(w) || s.cls != cls) return TRUE;
  s.found = w;
  return FALSE;
}

HWND Visible(const std::wstring& cls) {
  Search s{cls};
  EnumWindows(TopLevel, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: win32-window-rect config|editor [NAME] | class CLASS\n", stderr);
    return 2;
  }
  const std::string what = argv[1];
  const std::string name = argc > 2 ? argv[2] : "";
  HWND w = nullptr;
  if (what == "config") {
    w = Visible(tv::win32::kConfigDialogClass);
    if (w && !name.empty()) w = tv::win32::FindConfigControl(w, name);
  } else if (what == "editor") {
    w = Visible(tv::win32::kEditorWindowClass);
    if (w && !name.empty()) w = tv::win32::FindEditorControl(w, name);
  } else if (what == "class" && !name.empty()) {
    w = Visible(tv::win32::WideFromUtf8(name));
  }
  if (!w) return 1;
  RECT r;
  GetWindowRect(w, &r);
  std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  return 0;
}

#include "DialogDriver.h"

#include "ConfigControlNames.h"
#include "WinText.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tv::win32::test {

namespace {

const std::function<bool(HWND)>* gDrive = nullptr;
DWORD gStarted = 0;
constexpr DWORD kDeadlineMs = 20000;

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM param) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (std::wstring_view(cls) != kConfigDialogClass || !IsWindowVisible(hwnd)) return TRUE;
  *reinterpret_cast<HWND*>(param) = hwnd;
  return FALSE;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog) {
    if (GetTickCount() - gStarted > kDeadlineMs) {
      KillTimer(nullptr, id);
      ADD_FAILURE() << "the dialog did not show";
    }
    return;
  }
  KillTimer(nullptr, id);
  const bool close = (*gDrive)(dialog);
  if (close && IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
}

}  // namespace

void RunDriven(const ConfigDialogPaths& paths, const std::function<bool(HWND)>& drive, HWND owner, OpenEditorHook hook) {
  gDrive = &drive;
  gStarted = GetTickCount();
  SetTimer(nullptr, 0, 20, Tick);
  RunConfigDialog(GetModuleHandleW(nullptr), owner, paths, hook);
  gDrive = nullptr;
}

HWND Control(HWND dialog, std::string_view name) {
  HWND w = FindConfigControl(dialog, name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

void ShowTabOf(HWND dialog, HWND control) {
  constexpr const char* kPages[] = {"tbsMain", "tbsFire", "tbsSound", "tbsString"};
  for (int i = 0; i < 4; ++i) {
    HWND page = FindConfigControl(dialog, kPages[i]);
    if (page && IsChild(page, control)) {
      SendMessageW(FindConfigControl(dialog, "pclMain"), TCM_SETCURFOCUS, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

void Apply(HWND dialog, const dialogtable::Action& a) {
  using dialogtable::Act;
  HWND w = Control(dialog, a.control);
  ASSERT_NE(w, nullptr);
  ShowTabOf(dialog, w);
  switch (a.act) {
    case Act::Click:
      if (!IsWindowEnabled(w)) {
        // A greyed switch (music, which Windows does not play) is turned as the settings of the
        // table's row have it, so that the two faces' files still compare.
        SendMessageW(w, BM_SETCHECK, SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
      }
      SendMessageW(w, BM_CLICK, 0, 0);
      break;
    case Act::Slide:
      SendMessageW(w, TBM_SETPOS, TRUE, a.value);
      SendMessageW(GetParent(w), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(w));
      break;
    case Act::Choose: {
      LRESULT index = a.value;
      if (a.text) index = SendMessageW(w, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(WideFromUtf8(a.text).c_str()));
      ASSERT_GE(index, 0) << a.control << " has no item " << (a.text ? a.text : "");
      SendMessageW(w, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      SendMessageW(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), CBN_SELCHANGE), reinterpret_cast<LPARAM>(w));
      break;
    }
    case Act::Type:
      SetWindowTextW(w, WideFromUtf8(a.text).c_str());
      break;
  }
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string FreshFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, temp);
  static int serial = 0;
  const std::wstring dir = std::wstring(temp) + L"tarvelle-dialog-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                           std::to_wstring(++serial) + L"\\";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return SjisFromWide(dir);
}

std::string ReadFileBytes(const std::string& sjisPath) {
  std::ifstream in(std::filesystem::path(WideFromSjis(sjisPath)), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& sjisPath, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(WideFromSjis(sjisPath)), std::ios::binary);
  out << bytes;
}

}  // namespace tv::win32::test

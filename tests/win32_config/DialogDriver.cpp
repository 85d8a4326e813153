#include "DialogDriver.h"

#include "ConfigControlNames.h"
#include "SjisText.h"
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

SIZE Extent(HWND w, const std::wstring& text) {
  HDC dc = GetDC(w);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  return size;
}

struct WholeCheck {
  int dpi = 96;
  std::function<bool(HWND)> scrolledItems;
};

BOOL CALLBACK CheckWhole(HWND w, LPARAM checkParam) {
  const auto& check = *reinterpret_cast<const WholeCheck*>(checkParam);
  const int dpi = check.dpi;
  wchar_t cls[32] = {};
  GetClassNameW(w, cls, 32);
  const std::wstring_view c(cls);
  RECT client;
  GetClientRect(w, &client);
  if (c == L"ComboBox") {
    // The field shows the item less the drop-down button and its frame.
    const int room = client.right - GetSystemMetrics(SM_CXVSCROLL) - MulDiv(6, dpi, 96);
    const auto n = check.scrolledItems && check.scrolledItems(w) ? 0 : static_cast<int>(SendMessageW(w, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      std::wstring item(static_cast<std::size_t>(SendMessageW(w, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, L'\0');
      item.resize(static_cast<std::size_t>(SendMessageW(w, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()))));
      EXPECT_LE(Extent(w, item).cx, room) << SjisToUtf8(SjisFromWide(item)) << " at " << dpi << " dpi";
    }
    return TRUE;
  }
  if (c == WC_TABCONTROLW) {
    const auto n = static_cast<int>(SendMessageW(w, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      wchar_t caption[64] = {};
      TCITEMW tab{};
      tab.mask = TCIF_TEXT;
      tab.pszText = caption;
      tab.cchTextMax = 64;
      SendMessageW(w, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
      RECT r{};
      SendMessageW(w, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
      EXPECT_LE(Extent(w, caption).cx, r.right - r.left) << SjisToUtf8(SjisFromWide(caption)) << " at " << dpi << " dpi";
    }
    return TRUE;
  }
  const std::wstring text = TextOf(w);
  if ((c != L"Static" && c != L"Button") || text.empty()) return TRUE;
  const LONG_PTR type = GetWindowLongPtrW(w, GWL_STYLE) & BS_TYPEMASK;
  if (c == L"Button" && type == BS_GROUPBOX) return TRUE;
  const SIZE size = Extent(w, text);
  RECT r, parent;
  GetWindowRect(w, &r);
  GetWindowRect(GetParent(w), &parent);
  // A check box's or radio's box with its gap, a push button's edges.
  const int box = c == L"Static" ? 0 : MulDiv(type == BS_PUSHBUTTON ? 8 : 18, dpi, 96);
  const bool lines = (GetWindowLongPtrW(w, GWL_STYLE) & BS_MULTILINE) && c == L"Button";
  const std::string what = SjisToUtf8(SjisFromWide(text)) + " at " + std::to_string(dpi) + " dpi";
  if (!lines) {
    EXPECT_LE(size.cx + box, client.right) << what;
    EXPECT_LE(size.cy, client.bottom) << what;
  }
  EXPECT_GE(r.left, parent.left) << what;
  EXPECT_LE(r.right, parent.right) << what;
  EXPECT_LE(r.bottom, parent.bottom) << what;
  return TRUE;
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

void ExpectTextsWhole(HWND window, int dpi, std::function<bool(HWND combo)> scrolledItems) {
  WholeCheck check{dpi, std::move(scrolledItems)};
  EnumChildWindows(window, CheckWhole, reinterpret_cast<LPARAM>(&check));
}

}  // namespace tv::win32::test

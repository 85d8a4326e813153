#include "ConfigDialogWindow.h"

#include "ConfigControlNames.h"
#include "DialogTexts.h"
#include "WinText.h"
#include "WinWindowKit.h"

#include <commctrl.h>
#include <commdlg.h>
#include <imm.h>
#include <mmsystem.h>

#include <algorithm>

namespace tv::win32 {

namespace {

constexpr wchar_t kPaneClass[] = L"TarvelleConfigPane";

// A function of user32 that older Windows lack, looked up once.
template <class Fn>
Fn User32(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

ConfigDialogWindow::ConfigDialogWindow(HINSTANCE instance, HWND owner, const ConfigDialogPaths& paths,
                                       OpenEditorHook openEditor)
    : instance_(instance), owner_(owner), paths_(paths), openEditor_(openEditor) {}

ConfigDialogWindow::~ConfigDialogWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
  if (font_) DeleteObject(font_);
  if (textFont_) DeleteObject(textFont_);
}

int ConfigDialogWindow::S(int designPixels) const { return MulDiv(designPixels, dpi_, 96); }

HWND ConfigDialogWindow::item(int id) const { return FindControlById(hwnd_, id); }

HWND ConfigDialogWindow::make(const wchar_t* cls, const std::wstring& text, DWORD style, HWND parent, layout::Rect r,
                              int id, DWORD exStyle, layout::Point origin) {
  HWND w = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, S(origin.x + r.x),
                           S(origin.y + r.y), S(r.w), S(r.h), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           instance_, nullptr);
  SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return w;
}

HWND ConfigDialogWindow::pane(HWND parent, layout::Rect r, int id, layout::Point origin) {
  HWND w = make(kPaneClass, L"", WS_CLIPSIBLINGS, parent, r, id, WS_EX_CONTROLPARENT, origin);
  // Above the group box it lies in, which would otherwise clip it away.
  SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return w;
}

HWND ConfigDialogWindow::label(HWND parent, const char* utf8, layout::Point at, bool maroon, layout::Point origin) {
  const std::wstring text = WideFromUtf8(utf8);
  const SIZE size = TextExtent(hwnd_, font_, text);
  HWND w = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, S(origin.x + at.x),
                           S(origin.y + at.y), size.cx, size.cy, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(idLabel)), instance_, nullptr);
  SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (maroon) maroon_.push_back(w);
  return w;
}

HWND ConfigDialogWindow::rightLabel(HWND parent, const char* utf8, int right, int y, layout::Point origin) {
  HWND w = label(parent, utf8, {0, y}, false, origin);
  RECT r;
  GetWindowRect(w, &r);
  SetWindowPos(w, nullptr, S(origin.x + right) - (r.right - r.left), S(origin.y + y), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return w;
}

int ConfigDialogWindow::labelRight(HWND w) const {
  RECT r;
  GetWindowRect(w, &r);
  MapWindowPoints(nullptr, GetParent(w), reinterpret_cast<POINT*>(&r), 2);
  return MulDiv(r.right, 96, dpi_);
}

void ConfigDialogWindow::hint(HWND control, const char* utf8) { AddHint(tooltip_, hwnd_, control, utf8); }

HWND ConfigDialogWindow::speedButton(HWND parent, int id, const char* hintUtf8, layout::Rect r) {
  HWND b = make(L"BUTTON", L"", WS_TABSTOP | BS_OWNERDRAW, parent, r, id);
  hint(b, hintUtf8);
  return b;
}

HWND ConfigDialogWindow::slider(HWND parent, int id, int lo, int hi, int design, layout::Rect r, layout::Point origin) {
  HWND s = make(TRACKBAR_CLASSW, L"", WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS, parent, r, id, 0, origin);
  SendMessageW(s, TBM_SETRANGE, FALSE, MAKELPARAM(lo, hi));
  SendMessageW(s, TBM_SETPAGESIZE, 0, 2);
  SendMessageW(s, TBM_SETPOS, TRUE, design);
  return s;
}

void ConfigDialogWindow::setDown(HWND button, bool down) {
  if (down) {
    SetPropW(button, kDownProperty, reinterpret_cast<HANDLE>(1));
  } else {
    RemovePropW(button, kDownProperty);
  }
  InvalidateRect(button, nullptr, FALSE);
}

void ConfigDialogWindow::Run() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  RegisterWindowClass(instance_, kConfigDialogClass, DialogProc, ProgramIcon(instance_));
  RegisterWindowClass(instance_, kPaneClass, PaneProc);

  // Fixed single border, system menu and minimise button. Owned by `owner` (for /c:HWND).
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kConfigDialogClass, WideFromUtf8(dialogtext::kCaption).c_str(), style,
                          CW_USEDEFAULT, CW_USEDEFAULT, 400, 400, owner_, nullptr, instance_, this);
  if (!hwnd_) return;
  FormCreate();
  FormActivate();
  if (owner_) EnableWindow(owner_, FALSE);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
  rdoFileClick();  // the launch mode's focus, now that there is a window to hold it
  if (!IsChild(hwnd_, GetFocus())) SetFocus(GetDlgItem(hwnd_, idPclMain));  // else the first control

  MSG msg;
  int quit = -1;
  while (IsWindow(hwnd_)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      quit = static_cast<int>(msg.wParam);
      break;
    }
    if (got < 0) break;
    if (switchTabByKey(msg)) continue;
    if (!IsDialogMessageW(hwnd_, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (IsWindow(hwnd_)) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  hwnd_ = nullptr;
  if (quit >= 0) PostQuitMessage(quit);  // the caller's loop ends as well
}

void ConfigDialogWindow::FormCreate() {
  dpi_ = WindowDpi(hwnd_);
  buildControls();
}

// The controls at the dialog's dpi: the font, the tooltips, the outer size and every child.
void ConfigDialogWindow::buildControls() {
  LOGFONTW lf{};
  lf.lfHeight = -S(12);
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  const std::wstring face = WideFromUtf8(dialogtext::kDialogFont);
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  font_ = CreateFontIndirectW(&lf);

  tooltip_ = MakeToolTips(instance_, hwnd_, font_);

  // The client area at design; its height is corrected below.
  RECT want{0, 0, S(layout::kClientWidth), S(layout::kClientHeight)};
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
  using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32<AdjustForDpiFn>("AdjustWindowRectExForDpi");
  if (!adjustForDpi || !adjustForDpi(&want, style, FALSE, exStyle, static_cast<UINT>(dpi_)))
    AdjustWindowRectEx(&want, style, FALSE, exStyle);
  SetWindowPos(hwnd_, nullptr, 0, 0, want.right - want.left, want.bottom - want.top, SWP_NOMOVE | SWP_NOZORDER);

  // The common tab control keeps 2 pixels after its last tab for the selected tab's overhang (and
  // starts its row 2 pixels in): a pixel more on each side, so that the four tabs share one row;
  // and its frame takes 2 pixels more of the page's height than the design's, given back below
  // (the buttons stay 3 pixels clear).
  const layout::Rect tabArea{layout::pclMain.x - 1, layout::pclMain.y, layout::pclMain.w + 2, layout::pclMain.h + 2};
  HWND tabs = make(WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPSIBLINGS | TCS_MULTILINE | TCS_FIXEDWIDTH, hwnd_, tabArea,
                   idPclMain);
  for (int i = 0; i < 4; ++i) {
    std::wstring caption = WideFromUtf8(dialogtext::kTabs[static_cast<std::size_t>(i)]);
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = caption.data();
    SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
  }
  SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(S(layout::kTabWidth), S(20)));
  // The pages lie over the tab control's display area, as the dialog's own children.
  RECT area;
  GetClientRect(tabs, &area);
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  MapWindowPoints(tabs, hwnd_, reinterpret_cast<POINT*>(&area), 2);
  constexpr int kPageIds[4] = {idTbsMain, idTbsFire, idTbsSound, idTbsString};
  for (int i = 0; i < 4; ++i) {
    pages_[static_cast<std::size_t>(i)] =
        CreateWindowExW(WS_EX_CONTROLPARENT, kPaneClass, L"", WS_CHILD | WS_CLIPSIBLINGS, area.left, area.top,
                        area.right - area.left, area.bottom - area.top, hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPageIds[i])), instance_, nullptr);
  }
  buildMainTab(pages_[0]);
  buildFireTab(pages_[1]);
  buildSoundTab(pages_[2]);
  buildStringTab(pages_[3]);
  SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  showPage(0);

  make(L"BUTTON", WideFromUtf8(dialogtext::kMakeList), WS_TABSTOP | BS_PUSHBUTTON, hwnd_, layout::Button1, idButton1);
  make(L"BUTTON", WideFromUtf8(dialogtext::kClose), WS_TABSTOP | BS_PUSHBUTTON, hwnd_, layout::btnScreen, idBtnScreen);

  RECT outer;
  GetWindowRect(hwnd_, &outer);
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, LongHeight(false), SWP_NOMOVE | SWP_NOZORDER);
}

int ConfigDialogWindow::LongHeight(bool) const {
  RECT outer, client, close;
  GetWindowRect(hwnd_, &outer);
  GetClientRect(hwnd_, &client);
  GetWindowRect(GetDlgItem(hwnd_, idBtnScreen), &close);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&close), 2);
  return (outer.bottom - outer.top) - client.bottom + close.bottom + S(layout::kBelowCloseButton);
}

// Moved to a monitor of another dpi (or its dpi changed): the controls are made anew at that dpi
// and keep what they held; the dialog goes where the system suggests.
void ConfigDialogWindow::onDpiChanged(int dpi, const RECT& suggested) {
  if (dpi == dpi_ || dpi <= 0) return;
  DialogControls keep = Controls();
  keep.left = suggested.left;
  keep.top = suggested.top;
  HWND tabs = GetDlgItem(hwnd_, idPclMain);
  const auto page = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
  while (HWND child = GetWindow(hwnd_, GW_CHILD)) DestroyWindow(child);
  if (tooltip_) DestroyWindow(tooltip_);
  if (font_) DeleteObject(font_);
  font_ = nullptr;
  maroon_.clear();
  dpi_ = dpi;
  buildControls();
  applyControls(keep);
  SendMessageW(GetDlgItem(hwnd_, idPclMain), TCM_SETCURFOCUS, static_cast<WPARAM>(page), 0);
}

void ConfigDialogWindow::showPage(int index) {
  for (int i = 0; i < 4; ++i) ShowWindow(pages_[static_cast<std::size_t>(i)], i == index ? SW_SHOW : SW_HIDE);
}

// As in the system's property sheets: Ctrl+Tab and Ctrl+PageDown go to the next tab, with Shift
// or Ctrl+PageUp to the one before, round the row. The focus leaves a page that is hidden for the tabs.
bool ConfigDialogWindow::switchTabByKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !(GetKeyState(VK_CONTROL) & 0x8000)) return false;
  if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
  int step = 0;
  if (msg.wParam == VK_TAB) step = (GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1;
  if (msg.wParam == VK_NEXT) step = 1;
  if (msg.wParam == VK_PRIOR) step = -1;
  if (step == 0) return false;
  HWND tabs = GetDlgItem(hwnd_, idPclMain);
  const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
  if (count <= 0) return false;
  const int now = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
  const int next = ((now < 0 ? 0 : now) + step + count) % count;
  SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(next), 0);
  showPage(next);
  if (HWND focus = GetFocus(); !focus || !IsWindowVisible(focus)) SetFocus(tabs);
  return true;
}

void ConfigDialogWindow::btnScreenClick() { SendMessageW(hwnd_, WM_CLOSE, 0, 0); }

void ConfigDialogWindow::Button1Click() {
  IniRecord();
  if (openEditor_) openEditor_(hwnd_);
}

void ConfigDialogWindow::FormCloseQuery() {
  PlaySoundW(nullptr, nullptr, SND_ASYNC);  // stops every sound
  if (activated_) IniRecord();
}

bool ConfigDialogWindow::runOpenDialog(const char* filterUtf8, const std::string& initialDir, std::string& chosen) {
  chosen = RunFileDialog(hwnd_, {false, FilterPairs(filterUtf8), initialDir, {}, nullptr,
                                 DWORD{OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST}});
  return !chosen.empty();
}

LRESULT CALLBACK ConfigDialogWindow::DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<ConfigDialogWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ConfigDialogWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->handle(msg, wp, lp);
}

// Pages and panels hand their controls' notifications to the dialog.
LRESULT CALLBACK ConfigDialogWindow::PaneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (LRESULT result = 0; ForwardToTopLevel(hwnd, msg, wp, lp, result)) return result;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT ConfigDialogWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      onCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp));
      return 0;
    case WM_HSCROLL:
      onScroll(reinterpret_cast<HWND>(lp));
      return 0;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      if (n->idFrom == idPclMain && n->code == TCN_SELCHANGE)
        showPage(static_cast<int>(SendMessageW(n->hwndFrom, TCM_GETCURSEL, 0, 0)));
      return 0;
    }
    case WM_DRAWITEM:
      return onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)) ? TRUE : FALSE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return onColorStatic(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_DPICHANGED:
      onDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_CLOSE:
      // The close always goes ahead, also after a failed write (the error box has named the file).
      FormCloseQuery();
      if (owner_) EnableWindow(owner_, TRUE);  // before the dialog goes, so the owner gets the focus
      DestroyWindow(hwnd_);
      return 0;
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

void ConfigDialogWindow::onCommand(int id, int code, HWND control) {
  if (id == IDCANCEL || (id == idBtnScreen && code == BN_CLICKED)) return btnScreenClick();  // Esc too
  if (code == BN_CLICKED) {
    if (id == idButton1) return Button1Click();
    if (id == idRdoRandom || id == idRdoFile || id == idRdoNone) return rdoFileClick();
    if (id == idBtnOpen) return btnOpenClick();
    if (id >= idSbnColor0 && id <= idSbnColor0 + 9) return sbnColor0Click(id - idSbnColor0);
    if (id > idSbnType0 && id <= idSbnType0 + 9) return setDown(control, !SpeedButtonDown(control));
    if (id > idBtnSound0 && id <= idBtnSound0 + 9) return btnSound1Click(id - idBtnSound0);
    if (id > idSbnSound0 && id <= idSbnSound0 + 9) return sbnSound1Click(id - idSbnSound0);
  }
  if (id == idEdtPath && code == EN_SETFOCUS) PostMessageW(control, EM_SETSEL, 0, -1);  // edtPathEnter
  if (id == idEdtSpecial && code == EN_CHANGE) edtSpecialChange();
  if (id == idEdtText && code == EN_SETFOCUS) {
    // The Japanese input method starts in hiragana for the banner text.
    if (HIMC imc = ImmGetContext(control)) {
      DWORD conversion = 0, sentence = 0;
      ImmGetConversionStatus(imc, &conversion, &sentence);
      ImmSetOpenStatus(imc, TRUE);
      ImmSetConversionStatus(imc, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, sentence);
      ImmReleaseContext(control, imc);
    }
  }
  if (id == idCmbFont && code == CBN_SELCHANGE) cmbFontChange();
}

void ConfigDialogWindow::onScroll(HWND control) {
  switch (GetDlgCtrlID(control)) {
    case idTrbTime:
      return trbTimeChange();
    case idTrbText:
      return trbTextChange();
    case idTrbLine:
      return trbLineChange();
    default:
      return;
  }
}

bool ConfigDialogWindow::onDrawItem(const DRAWITEMSTRUCT& d) {
  if (d.CtlType != ODT_BUTTON) return false;
  drawSpeedButton(d);
  return true;
}

LRESULT ConfigDialogWindow::onColorStatic(HDC dc, HWND control) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  if (std::find(maroon_.begin(), maroon_.end(), control) != maroon_.end()) SetTextColor(dc, RGB(128, 0, 0));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void RunConfigDialog(HINSTANCE instance, HWND owner, const ConfigDialogPaths& paths, OpenEditorHook openEditor) {
  ConfigDialogWindow dialog(instance, owner, paths, openEditor);
  dialog.Run();
}

}  // namespace tv::win32

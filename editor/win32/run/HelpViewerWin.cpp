/*
 * Shows an already parsed help file in an owned window, with a contents list and a finder on tabs
 * at the left and the chosen topic at the right. OpenEditorHelpWin finds or makes the owner's
 * viewer, keeps it in the Viewers map and opens one of the tabs. Picks in either list and edits of
 * the query arrive in handle as WM_COMMAND and end in showTopic, the one place that fills the
 * page. While filling_ is set, notifications from the controls are ignored, so code that fills a
 * list cannot trigger a search or a topic change. Escape only hides the window; its real
 * destruction removes the map entry and deletes the object.
 */
#include "HelpViewerWin.h"

#include "GdiText.h"
#include "ObjectWindow.h"
#include "SjisText.h"
#include "WinText.h"
#include "WinWindowKit.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>

namespace tv::win32 {
namespace {

constexpr int kWidth = 720, kHeight = 480;
constexpr int kLeftWidth = 220;  // the tabs' side
constexpr int kMargin = 6;
constexpr int kFontPixels = 12;

// The viewers the help commands made, one per owner; each goes with its window.
std::map<HWND, std::unique_ptr<HelpViewerWin>>& Viewers() {
  // Made at the first call and shared by the open, lookup and message loop functions and by
  // WM_NCDESTROY, which takes a viewer out again.
  static std::map<HWND, std::unique_ptr<HelpViewerWin>> viewers;
  return viewers;
}

// Copies unit by unit: wchar_t is 16 bits on Windows, so surrogate pairs come through unchanged.
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

// An edit control breaks lines at CR LF only.
std::wstring WithCrLf(const std::u16string& s) {
  // Expects lines that end in a lone LF: "a\nb" has 3 units and becomes "a\r\nb" with 4. The
  // reserve is only an estimate; a text with more breaks just grows the string.
  std::wstring out;
  out.reserve(s.size() + s.size() / 16);
  for (char16_t c : s) {
    if (c == u'\n') out += L'\r';
    out += static_cast<wchar_t>(c);
  }
  return out;
}

std::u16string TextOf(HWND w) {
  // One unit more than the reported length, because GetWindowTextW also writes a terminator. The
  // resize then cuts to the count really copied, which may be smaller than the reported length; an
  // empty control gives an empty string.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  return std::u16string(text.begin(), text.end());
}

}  // namespace

HelpViewerWin::HelpViewerWin(HelpFile help) : help_(std::move(help)) {}

// The window goes in the destructor's body, before the members, so font_ outlives the controls
// that draw with it. After WM_NCDESTROY hwnd_ is already null.
HelpViewerWin::~HelpViewerWin() { DestroyObjectWindow(hwnd_); }

// On false the window may already exist with part of its children; the destructor removes it, so
// the caller only has to drop the object.
bool HelpViewerWin::create(HINSTANCE instance, HWND owner) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  if (!RegisterWindowClassOnce(instance, kHelpViewerClass, &HelpViewerWin::WndProc,
                               reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), 0, 0, ProgramIcon(instance))) {
    return false;
  }
  // Over the middle of its owner, wholly on a monitor's work area.
  RECT over{0, 0, 0, 0};
  // Without an owner, or when its rectangle cannot be read, the primary work area is used for
  // centring. An owner from x 100 to 1100 gives a left edge of (100 + 1100 - 720) / 2 = 240, and
  // the viewer spans 240 to 960 around the same middle, 600.
  if (!owner || !GetWindowRect(owner, &over)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
  const WindowRect at = PlaceOnScreens({(over.left + over.right - kWidth) / 2, (over.top + over.bottom - kHeight) / 2,
                                        kWidth, kHeight}, MonitorWorkAreas(), true);
  hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, kHelpViewerClass, WideFromUtf8(kHelpViewerCaption).c_str(),
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, at.left, at.top, at.width, at.height, owner, nullptr,
                          instance, this);
  if (!hwnd_) return false;

  // The window font of the editor, so that Japanese shows on any Windows.
  font_ = std::make_unique<GdiFont>(Sjis("ＭＳ Ｐゴシック"), kFontPixels, DEFAULT_QUALITY);
  // The children start as 1 x 1 at the origin, since layout gives them their places. Those without
  // WS_VISIBLE stay hidden until selectTab shows the ones of its tab.
  auto child = [&](DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
    HWND w = CreateWindowExW(exStyle, cls, text, WS_CHILD | style, 0, 0, 1, 1, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (w) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_->handle()), FALSE);
    return w;
  };
  tabs_ = child(0, WC_TABCONTROLW, L"", WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, kHelpTabsId);
  contents_ = child(WS_EX_CLIENTEDGE, L"LISTBOX", L"", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                    kHelpContentsId);
  label_ = child(0, L"STATIC", WideFromUtf8(kHelpFinderPrompt).c_str(), SS_LEFT | SS_NOPREFIX, kHelpQueryLabelId);
  query_ = child(WS_EX_CLIENTEDGE, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, kHelpQueryId);
  results_ = child(WS_EX_CLIENTEDGE, L"LISTBOX", L"", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
                   kHelpResultsId);
  page_ = child(WS_EX_CLIENTEDGE, L"EDIT", L"",
                WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP, kHelpPageId);
  if (!tabs_ || !contents_ || !label_ || !query_ || !results_ || !page_) return false;

  const std::wstring contentsTab = WideFromUtf8(kHelpContentsTab), finderTab = WideFromUtf8(kHelpFinderTab);
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(contentsTab.c_str());
  SendMessageW(tabs_, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  item.pszText = const_cast<wchar_t*>(finderTab.c_str());
  SendMessageW(tabs_, TCM_INSERTITEMW, 1, reinterpret_cast<LPARAM>(&item));
  filling_ = true;
  // The list has no LBS_SORT, so a row number is also the topic's index; the selection handler
  // passes the row straight to showTopic and relies on this.
  for (const HelpTopic& t : help_.topics()) {
    SendMessageW(contents_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(t.title).c_str()));
  }
  filling_ = false;
  // The contents list as wide as its longest title needs (beside its scroll bar), up to half the window.
  leftWidth_ = kLeftWidth;
  // A title 250 pixels wide with a 17 pixel scroll bar needs 250 + 17 + 24 = 291, which beats the
  // 220 minimum. A need above 360 is cut to 360, half of the window's initial width.
  for (const HelpTopic& t : help_.topics()) {
    const int need = static_cast<int>(TextExtent(contents_, font_->handle(), Wide(t.title)).cx) +
                     GetSystemMetrics(SM_CXVSCROLL) + 4 * kMargin;
    leftWidth_ = std::max(leftWidth_, std::min(need, kWidth / 2));
  }
  layout();
  selectTab(0);
  return true;
}

// WM_SIZE can come before the tabs are made, so nothing is placed until they are; create calls
// this itself once all children exist.
void HelpViewerWin::layout() {
  if (!hwnd_ || !tabs_) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int height = client.bottom - client.top, width = client.right - client.left;
  MoveWindow(tabs_, kMargin, kMargin, leftWidth_, height - 2 * kMargin, TRUE);
  RECT inner{kMargin, kMargin, kMargin + leftWidth_, height - kMargin};
  // Turns the tab control's whole rectangle into the area below its tabs, where both the contents
  // list and the finder's controls go. They share that area because only one set is visible at a
  // time.
  SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inner));
  const int iw = inner.right - inner.left, ih = inner.bottom - inner.top;
  MoveWindow(contents_, inner.left, inner.top, iw, ih, TRUE);
  const int labelHeight = kFontPixels + 6, fieldHeight = kFontPixels + 10;
  MoveWindow(label_, inner.left, inner.top, iw, labelHeight, TRUE);
  MoveWindow(query_, inner.left, inner.top + labelHeight, iw, fieldHeight, TRUE);
  const int resultsTop = inner.top + labelHeight + fieldHeight + kMargin;
  MoveWindow(results_, inner.left, resultsTop, iw, inner.bottom - resultsTop, TRUE);
  // With a left side of 220 in a client area 720 wide, the page starts at 12 + 220 = 232 and is
  // 720 - 232 - 6 = 482 wide, which leaves the margin at the right.
  const int pageLeft = 2 * kMargin + leftWidth_;
  MoveWindow(page_, pageLeft, kMargin, width - pageLeft - kMargin, height - 2 * kMargin, TRUE);
  // The tab control is a sibling under the lists: they are drawn over it.
  SetWindowPos(tabs_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// TCM_SETCURSEL sends no TCN_SELCHANGE, so the call from the WM_NOTIFY handler does not come back
// here.
void HelpViewerWin::selectTab(int tab) {
  if (!tabs_) return;
  SendMessageW(tabs_, TCM_SETCURSEL, tab, 0);
  ShowWindow(contents_, tab == 0 ? SW_SHOW : SW_HIDE);
  for (HWND w : {label_, query_, results_}) ShowWindow(w, tab == 1 ? SW_SHOW : SW_HIDE);
}

// -1 before the tabs are made and after the window is gone.
int HelpViewerWin::currentTab() const { return tabs_ ? static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)) : -1; }

void HelpViewerWin::showContents() {
  selectTab(0);
  if (!help_.topics().empty()) {
    filling_ = true;
    SendMessageW(contents_, LB_SETCURSEL, 0, 0);
    filling_ = false;
    // Called directly because LB_SETCURSEL does not send LBN_SELCHANGE; without it the list would
    // mark the first topic while the page kept the old one.
    showTopic(0);
  }
  if (contents_) SetFocus(contents_);
}

void HelpViewerWin::showFinder() {
  selectTab(1);
  if (query_) {
    SetFocus(query_);
    // Selects the whole old query, so that typing replaces it. The earlier results stay listed
    // until the text changes.
    SendMessageW(query_, EM_SETSEL, 0, -1);
  }
}

// An index out of range is ignored, which also covers LB_ERR (-1) from a list without a selection.
// current_ and the page change together here.
void HelpViewerWin::showTopic(int index) {
  if (index < 0 || static_cast<size_t>(index) >= help_.topics().size()) return;
  const HelpTopic& t = help_.topics()[static_cast<size_t>(index)];
  current_ = index;
  if (page_) SetWindowTextW(page_, (WithCrLf(t.title) + L"\r\n\r\n" + WithCrLf(t.text)).c_str());
}

// found_ holds topic indices in the order of the result rows, so a row is turned back into a topic
// through it. When nothing is found the list is empty and the page keeps the topic shown before.
void HelpViewerWin::search(const std::u16string& query) {
  found_ = help_.find(query);
  if (!results_) return;
  filling_ = true;
  SendMessageW(results_, LB_RESETCONTENT, 0, 0);
  for (int i : found_) {
    SendMessageW(results_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(help_.topics()[static_cast<size_t>(i)].title).c_str()));
  }
  if (!found_.empty()) SendMessageW(results_, LB_SETCURSEL, 0, 0);
  filling_ = false;
  if (!found_.empty()) showTopic(found_.front());
}

std::wstring HelpViewerWin::pageText() const {
  if (!page_) return {};
  const std::u16string t = TextOf(page_);
  return std::wstring(t.begin(), t.end());
}

LRESULT CALLBACK HelpViewerWin::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DispatchToObject(hwnd, msg, wp, lp, &HelpViewerWin::hwnd_, &HelpViewerWin::handle);
}

LRESULT HelpViewerWin::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      layout();
      return 0;
    // A read-only edit control asks for its colours with this message, not WM_CTLCOLOREDIT. The
    // finder's label asks with it too and gets the default colours.
    case WM_CTLCOLORSTATIC:
      // The read-only page reads as a page, on the window colour.
      if (reinterpret_cast<HWND>(lp) == page_) {
        SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOW));
        SetTextColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      break;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      if (n->hwndFrom == tabs_ && n->code == TCN_SELCHANGE) {
        const int tab = currentTab();
        if (tab == 1) {
          showFinder();
        } else {
          selectTab(0);
          SetFocus(contents_);
        }
      }
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wp), code = HIWORD(wp);
      // IsDialogMessageW turns Escape into this command. It is tested before filling_, so hiding
      // works regardless of that flag.
      if (id == IDCANCEL) {
        ShowWindow(hwnd_, SW_HIDE);  // Escape puts the viewer away; the next request shows it again
        return 0;
      }
      if (filling_) return 0;
      if (id == kHelpContentsId && code == LBN_SELCHANGE) {
        showTopic(static_cast<int>(SendMessageW(contents_, LB_GETCURSEL, 0, 0)));
      } else if (id == kHelpResultsId && code == LBN_SELCHANGE) {
        const int row = static_cast<int>(SendMessageW(results_, LB_GETCURSEL, 0, 0));
        if (row >= 0 && static_cast<size_t>(row) < found_.size()) showTopic(found_[static_cast<size_t>(row)]);
      } else if (id == kHelpQueryId && code == EN_CHANGE) {
        search(TextOf(query_));
      }
      return 0;
    }
    // The last message of the window. Detaching and clearing the handles first means the
    // destructor finds hwnd_ null and does not destroy the window a second time. The entry is
    // moved out before the erase, so the object lives until this function returns. A viewer that
    // is not in the map belongs to someone else and is left alone.
    case WM_NCDESTROY: {
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      tabs_ = contents_ = label_ = query_ = results_ = page_ = nullptr;
      // A viewer of the help commands goes with its window.
      auto& viewers = Viewers();
      for (auto it = viewers.begin(); it != viewers.end(); ++it) {
        if (it->second.get() == this) {
          std::unique_ptr<HelpViewerWin> self = std::move(it->second);
          viewers.erase(it);
          return 0;  // self is deleted here, after its last use
        }
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

HelpViewerWin* EditorHelpViewerOf(HWND owner) {
  const auto it = Viewers().find(owner);
  return it == Viewers().end() ? nullptr : it->second.get();
}

// The file is loaded only when the owner has no viewer yet; later requests reuse the topics
// already in memory.
HelpViewerWin* OpenEditorHelpWin(HINSTANCE instance, HWND owner, const std::string& sjisDataDir, HelpRequest request) {
  HelpViewerWin* viewer = EditorHelpViewerOf(owner);
  if (!viewer) {
    const std::string path = HelpFile::pathIn(sjisDataDir);
    std::optional<HelpFile> help = HelpFile::load(path);
    if (!help) {
      MessageBoxW(owner, WideFromUtf8(HelpOpenErrorText(SjisToUtf8(path))).c_str(), WideFromUtf8(kHelpErrorCaption).c_str(),
                  MB_OK | MB_ICONERROR);
      return nullptr;
    }
    auto made = std::make_unique<HelpViewerWin>(std::move(*help));
    if (!made->create(instance, owner)) return nullptr;
    viewer = made.get();
    // Entered only after create succeeded, so the map holds no half-made viewer; a failed one is
    // deleted by made.
    Viewers()[owner] = std::move(made);
  }
  // SW_SHOWNORMAL brings back a viewer hidden by Escape and also restores a minimised one.
  ShowWindow(viewer->window(), SW_SHOWNORMAL);
  SetForegroundWindow(viewer->window());
  if (request == HelpRequest::Contents) {
    viewer->showContents();
  } else {
    viewer->showFinder();
  }
  return viewer;
}

// Only the visible viewer that holds the message's window gets it; false leaves the message to the
// loop's usual handling. The loop is left right after the dialog call, so a viewer erased from the
// map during that call does not upset the iteration.
bool IsEditorHelpMessage(MSG* msg) {
  for (const auto& [owner, viewer] : Viewers()) {
    HWND w = viewer->window();
    if (w && IsWindowVisible(w) && (msg->hwnd == w || IsChild(w, msg->hwnd))) return IsDialogMessageW(w, msg) != 0;
  }
  return false;
}

}  // namespace tv::win32

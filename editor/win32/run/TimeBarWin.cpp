/*
 * Builds a child window holding a scroll bar and three labels, and keeps maximum_ and position_ as
 * its own copy of the scroll state. The program's changes come in through show, which calls no
 * handler. The user's come in as WM_HSCROLL, pass through handle to scrolled, and go out through
 * onScroll and then, if the position moved, onPositionChanged. Sizes are held in design pixels and
 * scaled by dpi_ at each use, so dpi_ has to be current before the window or its children are
 * placed.
 */
#include "TimeBarWin.h"

#include "ObjectWindow.h"
#include "WinText.h"

#include <algorithm>

namespace tv::win32 {
namespace {

// Design pixels, under the scroll bar.
constexpr int kLabelTop = kTimeScrollHeight + 1;
// The labels take what the scroll bar leaves: their top is 12 + 1 = 13, so 27 - 13 = 14 pixels
// remain.
constexpr int kLabelHeight = kTimeBarHeight - kLabelTop;
constexpr int kLabelWidth = 80;
constexpr int kLabelMargin = 2;

// The buffer has one character more than the text, for the terminating null that GetWindowTextW
// writes; the last resize cuts it to the count really copied. A null window gives an empty text.
std::wstring TextOf(HWND w) {
  if (!w) return {};
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

EditorRun::ScrollKind ScrollKindOf(int code) {
  switch (code) {
    case SB_LINELEFT:
    case SB_LINERIGHT: return EditorRun::ScrollKind::LineStep;
    case SB_PAGELEFT:
    case SB_PAGERIGHT: return EditorRun::ScrollKind::PageStep;
    case SB_THUMBTRACK: return EditorRun::ScrollKind::Thumb;  // the thumb dragged
    case SB_ENDSCROLL: return EditorRun::ScrollKind::EndScroll;
    default: return EditorRun::ScrollKind::Other;  // the thumb let go, to an end
  }
}

TimeBarWin::~TimeBarWin() { DestroyObjectWindow(hwnd_); }

bool TimeBarWin::create(HINSTANCE instance, HWND parent, const TimeBarIds& ids, int x, int y, int width, HFONT font,
                        int dpi) {
  // Set before the window is created, because the window's height is scaled with it.
  dpi_ = dpi > 0 ? dpi : 96;
  // In the window's background colour.
  if (!RegisterWindowClassOnce(instance, kTimeBarClass, &TimeBarWin::WndProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1))) {
    return false;
  }
  hwnd_ = CreateWindowExW(0, kTimeBarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width,
                          MulDiv(kTimeBarHeight, dpi_, 96),
                          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids.bar)), instance, this);
  if (!hwnd_) return false;
  // The children start as 1 x 1 pixel at the corner; layout places them once all four exist.
  auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int id) {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 1, 1, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  scroll_ = child(L"SCROLLBAR", L"", SBS_HORZ | WS_TABSTOP, ids.slbTime);
  first_ = child(L"STATIC", L"1", SS_LEFT | SS_NOPREFIX, ids.lblFirst);
  now_ = child(L"STATIC", L"1", SS_CENTER | SS_NOPREFIX, ids.lblNow);
  max_ = child(L"STATIC", L"1", SS_RIGHT | SS_NOPREFIX, ids.lblMax);
  if (!scroll_ || !first_ || !now_ || !max_) return false;
  HFONT f = font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (HWND w : {first_, now_, max_}) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
  layout(width);
  show(0, 0, "1", "1");
  return true;
}

void TimeBarWin::move(int x, int y, int width) {
  if (hwnd_) MoveWindow(hwnd_, x, y, width, MulDiv(kTimeBarHeight, dpi_, 96), TRUE);  // WM_SIZE lays the children out
}

void TimeBarWin::setDpi(int dpi, HFONT font) {
  if (dpi <= 0 || !hwnd_) return;
  dpi_ = dpi;
  if (font) {
    for (HWND w : {first_, now_, max_}) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  RECT r;
  GetClientRect(hwnd_, &r);
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right, MulDiv(kTimeBarHeight, dpi_, 96), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  layout(r.right);  // also when the height was already the new one
}

void TimeBarWin::layout(int width) {
  // A WM_SIZE can arrive while the bar itself is being created, before it has children to place.
  if (!scroll_) return;
  // MulDiv rounds to the nearest pixel: at 120 dpi the scroll bar is 15 high, the labels start at
  // 16 and are 18 high (17.5 rounded up), which just fills the bar's 34.
  const auto S = [this](int design) { return MulDiv(design, dpi_, 96); };
  const int top = S(kLabelTop), height = S(kLabelHeight), labelWidth = S(kLabelWidth), margin = S(kLabelMargin);
  MoveWindow(scroll_, 0, 0, width, S(kTimeScrollHeight), TRUE);
  MoveWindow(first_, margin, top, labelWidth, height, TRUE);
  MoveWindow(now_, (width - labelWidth) / 2, top, labelWidth, height, TRUE);
  MoveWindow(max_, width - labelWidth - margin, top, labelWidth, height, TRUE);
}

void TimeBarWin::show(int maximum, int position, const std::string& nowText, const std::string& maxText) {
  // The maximum is raised to 0 first, since std::clamp needs a lower bound no greater than the
  // upper: a maximum of -1 gives range 0..0 and position 0.
  maximum_ = std::max(maximum, 0);
  position_ = std::clamp(position, 0, maximum_);
  if (scroll_) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    info.nMin = 0;
    info.nMax = maximum_;
    // With no page size the thumb can reach nMax itself; a page of n would stop it at nMax - n +
    // 1.
    info.nPage = 0;
    info.nPos = position_;
    SetScrollInfo(scroll_, SB_CTL, &info, TRUE);
  }
  if (now_) SetWindowTextW(now_, WideFromSjis(nowText).c_str());
  if (max_) SetWindowTextW(max_, WideFromSjis(maxText).c_str());
}

std::wstring TimeBarWin::nowText() const { return TextOf(now_); }
std::wstring TimeBarWin::maxText() const { return TextOf(max_); }

void TimeBarWin::scrolled(int code, int thumb) {
  const int before = position_;
  // Reported for every code, also for SB_ENDSCROLL, which then returns from the switch without a
  // move.
  if (onScroll) onScroll(ScrollKindOf(code), before);
  int next = before;
  switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT: next = before - 1; break;  // one row a step, a page too
    case SB_LINERIGHT:
    case SB_PAGERIGHT: next = before + 1; break;
    case SB_LEFT: next = 0; break;
    case SB_RIGHT: next = maximum_; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // HIWORD of the message holds at most 65535, so a longer range has to ask the control for
      // its 32-bit track position.
      if (maximum_ <= 0xFFFF) {
        next = thumb;  // the notification's own 16-bit position
      } else {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(scroll_, SB_CTL, &info);
        next = info.nTrackPos;
      }
      break;
    default: return;  // the end of a scroll moves nothing
  }
  // The handler may have changed the bar (a row selected): the move starts from where it stands.
  next = std::clamp(next, 0, maximum_);
  // A step past an end is no change: at position 9 of maximum 9, SB_LINERIGHT asks for 10, is
  // clamped to 9 and reports nothing.
  if (next == position_) return;
  position_ = next;
  // A scroll bar control only notifies its parent; its thumb stays put until the position is set.
  SetScrollPos(scroll_, SB_CTL, position_, TRUE);
  if (onPositionChanged) onPositionChanged(position_);
}

LRESULT CALLBACK TimeBarWin::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DispatchToObject(hwnd, msg, wp, lp, &TimeBarWin::hwnd_, &TimeBarWin::handle);
}

LRESULT TimeBarWin::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lp) == scroll_) scrolled(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_SIZE:
      layout(LOWORD(lp));
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
      // A system brush, owned by Windows, so nobody has to delete it.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      // The children are already destroyed when WM_NCDESTROY comes. With null handles, move,
      // layout and setDpi do nothing and the text getters return empty strings.
      scroll_ = first_ = now_ = max_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace tv::win32

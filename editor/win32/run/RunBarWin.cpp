/*
 * Draws and runs the row of recorder-style buttons with their tooltips, and hands clicks to the
 * owner through onClick. Each button is a window of its own class that keeps its hover and press
 * state in GWLP_USERDATA and its RunButton number in the window's extra bytes. A click goes as
 * WM_COMMAND from the button to the bar, which finds the button by handle and calls onClick. A
 * click does not change which buttons look switched on: that is set only by setDown, stored as a
 * window property and read again when painting.
 */
#include "RunBarWin.h"

#include "EditorTexts.h"
#include "ObjectWindow.h"
#include "WinText.h"

#include <commctrl.h>

namespace tv::win32 {
namespace {

// Present on a button while it is switched on; only its presence counts, not its value. As a
// window property it can be read from the handle alone, as IsRunButtonDown does.
constexpr wchar_t kDownProperty[] = L"TarvelleRunButtonDown";
constexpr int kPicture = editor_layout::kButtonIcon;  // design pixels

// What a run button keeps of itself: whether the mouse is over it and whether it is held.
struct ButtonState {
  bool hot = false;
  bool pressed = false;
};

// Null before WM_NCCREATE and after WM_NCDESTROY, which is why ButtonProc tests it.
ButtonState* StateOf(HWND button) { return reinterpret_cast<ButtonState*>(GetWindowLongPtrW(button, GWLP_USERDATA)); }

// Built like the click of a standard button: id and BN_CLICKED in wParam, the handle in lParam.
// The send returns only after onClick has run, so ButtonProc calls this last and touches no state
// afterwards.
void Notify(HWND button) {
  SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// The pen has the brush's colour, so the outline belongs to the shape. The old objects are
// selected back first, because a pen or brush still selected into a DC must not be deleted.
void Fill(HDC dc, const POINT* points, int count, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, points, count);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  DeleteObject(brush);
}

// FillRect leaves out the right and bottom edges: 2, 3, 4, 13 paints 2 columns and 10 rows.
void Box(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  RECT r{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The picture of a run button, 16 x 16 design pixels from (x, y) (scale: pixels per design
// pixel, percent): the usual player symbols.
void DrawPicture(HDC dc, RunButton b, int x, int y, int scale) {
  // Drawn in design pixels, mapped onto the button's.
  SetGraphicsMode(dc, GM_ADVANCED);
  // At 150 percent f is 1.5, so design point (4, 2) lands at (x + 6, y + 3). The transform already
  // carries the offset, so x and y are set to 0 below; otherwise it would be added twice.
  const float f = static_cast<float>(scale) / 100.0f;
  const XFORM toButton{f, 0, 0, f, static_cast<float>(x), static_cast<float>(y)};
  SetWorldTransform(dc, &toButton);
  x = 0;
  y = 0;
  const COLORREF ink = RGB(0, 0, 0);
  auto left = [&](int x0) {  // a triangle pointing left, 6 wide, over rows 3..12
    const POINT p[3] = {{x + x0 + 6, y + 3}, {x + x0 + 6, y + 12}, {x + x0, y + 7}};
    Fill(dc, p, 3, ink);
  };
  auto right = [&](int x0, int w) {
    const POINT p[3] = {{x + x0, y + 3}, {x + x0, y + 12}, {x + x0 + w, y + 7}};
    Fill(dc, p, 3, ink);
  };
  switch (b) {
    // A bar at 2 to 4, then two triangles with their tips at 4 and 9, so they span 4 to 10 and 9
    // to 15 and overlap by one pixel. End has the same parts pointing the other way.
    case RunButton::Begin:
      Box(dc, x + 2, y + 3, x + 4, y + 13, ink);
      left(4);
      left(9);
      break;
    case RunButton::Rec: {
      HBRUSH brush = CreateSolidBrush(RGB(220, 0, 0));
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(160, 0, 0));
      HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
      Ellipse(dc, x + 3, y + 3, x + 13, y + 13);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      DeleteObject(brush);
      break;
    }
    case RunButton::Play: {
      const POINT p[3] = {{x + 4, y + 2}, {x + 4, y + 13}, {x + 12, y + 7}};
      Fill(dc, p, 3, RGB(0, 128, 0));
      break;
    }
    case RunButton::End:
      right(3, 6);
      right(8, 6);
      Box(dc, x + 14, y + 3, x + 16, y + 13, ink);
      break;
    case RunButton::Stay:
      Box(dc, x + 4, y + 3, x + 7, y + 13, ink);
      Box(dc, x + 9, y + 3, x + 12, y + 13, ink);
      break;
    case RunButton::Stop:
      Box(dc, x + 4, y + 4, x + 12, y + 12, ink);
      break;
  }
  // The identity has to come first: a DC can go back to GM_COMPATIBLE only when its world
  // transform is the identity.
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  SetGraphicsMode(dc, GM_COMPATIBLE);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ButtonState* state = StateOf(hwnd);
  switch (msg) {
    // Leaves the switch so that DefWindowProcW still runs; it stores the window text and lets the
    // creation go on.
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ButtonState));
      break;
    case WM_NCDESTROY:
      delete state;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      RemovePropW(hwnd, kDownProperty);
      break;
    case WM_MOUSEMOVE:
      // Leave tracking is used up by one WM_MOUSELEAVE, so it is asked for anew each time the
      // mouse enters, and not on every move.
      if (state && !state->hot) {
        state->hot = true;
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSELEAVE:
      if (state) state->hot = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a quick pair arrives as a double click;
    // treating it as a press makes both clicks count.
    case WM_LBUTTONDBLCLK:
      if (state) state->pressed = true;
      // With the capture the release reaches this button even when the mouse has left it.
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      // Read before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED, which
      // clears pressed as well.
      const bool wasPressed = state && state->pressed;
      if (state) state->pressed = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      InvalidateRect(hwnd, nullptr, FALSE);
      RECT r;
      GetClientRect(hwnd, &r);
      // The coordinates are signed: a release 5 pixels left of the button arrives as 0xFFFB and
      // must become -5, so that PtInRect rejects it and no click is reported.
      const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (wasPressed && PtInRect(&r, at)) Notify(hwnd);
      return 0;
    }
    // Losing the capture to another window cancels the press, so a later release does not count as
    // a click.
    case WM_CAPTURECHANGED:
      if (state) state->pressed = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case BM_CLICK:
      Notify(hwnd);
      return 0;
    // Reported as done, since WM_PAINT fills the whole client area; erasing first would only
    // flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      const bool down = GetPropW(hwnd, kDownProperty) != nullptr;
      const bool sunken = down || (state && state->pressed);
      // A button that is down shows the lighter face of a switched-on speed button.
      FillRect(dc, &r, GetSysColorBrush(down ? COLOR_3DLIGHT : COLOR_BTNFACE));
      if (sunken) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
      } else if (state && state->hot) {
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
      }
      const int shift = sunken ? 1 : 0;
      // The picture as large as the button is against its design size.
      const int scale = MulDiv(r.right, 100, kRunButtonWidth);
      // For a button half again as wide as its design width, scale is 150 and a 16 pixel picture
      // becomes 24. Half of the remaining space on each side centres it, and a sunken button moves
      // it one pixel right and down.
      const int side = MulDiv(kPicture, scale, 100);
      DrawPicture(dc, static_cast<RunButton>(GetWindowLongPtrW(hwnd, 0)), (r.right - side) / 2 + shift,
                  (r.bottom - side) / 2 + shift, scale);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

bool IsRunButtonDown(HWND button) { return button && IsWindow(button) && GetPropW(button, kDownProperty) != nullptr; }

// The tooltip is a popup, owned by the top-level window above the bar and not by the bar, so it
// needs its own destruction. IsWindow covers the case that the top-level window has already taken
// it along.
RunBarWin::~RunBarWin() {
  DestroyObjectWindow(hwnd_);
  if (tooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
}

bool RunBarWin::create(HINSTANCE instance, HWND parent, const RunBarIds& ids, int x, int y, int width, int dpi) {
  instance_ = instance;
  ids_ = ids;
  dpi_ = dpi > 0 ? dpi : 96;
  if (!RegisterWindowClassOnce(instance, kRunBarClass, &RunBarWin::WndProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) ||
      !RegisterWindowClassOnce(instance, kRunButtonClass, &ButtonProc, nullptr, CS_DBLCLKS,
                               sizeof(LONG_PTR))) {  // the button's extra: which RunButton
    return false;
  }
  hwnd_ = CreateWindowExW(0, kRunBarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width,
                          MulDiv(kRunBarHeight, dpi_, 96),
                          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids.bar)), instance, this);
  if (!hwnd_) return false;

  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance, nullptr);
  // i serves as the index of the hint, the id and the handle and as the RunButton value, so these
  // tables must keep the enum's order. The buttons are made with no size; placeButtons gives them
  // one.
  for (int i = 0; i < kRunButtonCount; ++i) {
    const std::wstring hint = WideFromUtf8(editor_text::kRunHints[static_cast<size_t>(i)]);
    HWND b = CreateWindowExW(0, kRunButtonClass, hint.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids.buttons[static_cast<size_t>(i)])), instance,
                             nullptr);
    if (!b) return false;
    SetWindowLongPtrW(b, 0, i);
    buttons_[static_cast<size_t>(i)] = b;
    if (tooltip_) {
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof tool;
      // uId is the button's handle, and the tooltip subclasses that window to see the mouse
      // itself, so no messages have to be relayed to it.
      tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
      tool.hwnd = hwnd_;
      tool.uId = reinterpret_cast<UINT_PTR>(b);
      tool.lpszText = const_cast<wchar_t*>(hint.c_str());
      SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  placeButtons();
  // Puts on the new buttons the states held in down_, including those of a setDown call made
  // before the windows existed.
  setDown(down_);
  return true;
}

void RunBarWin::placeButtons() {
  // At 144 dpi, 24 design pixels become 36.
  const auto S = [this](int design) { return MulDiv(design, dpi_, 96); };
  for (int i = 0; i < kRunButtonCount; ++i) {
    if (HWND b = buttons_[static_cast<size_t>(i)]) {
      SetWindowPos(b, nullptr, S(editor_layout::kRunButtonX[static_cast<size_t>(i)]), S(editor_layout::kButtonY),
                   S(kRunButtonWidth), S(kRunButtonHeight), SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(b, nullptr, FALSE);
    }
  }
}

void RunBarWin::move(int x, int y, int width) {
  if (hwnd_) MoveWindow(hwnd_, x, y, width, MulDiv(kRunBarHeight, dpi_, 96), TRUE);
}

// Keeps the bar's position and its width in pixels; only the height and the buttons follow the new
// dpi. A dpi of 0 or less, or a bar without a window, leaves dpi_ as it was.
void RunBarWin::setDpi(int dpi) {
  if (dpi <= 0 || !hwnd_) return;
  dpi_ = dpi;
  RECT r;
  GetWindowRect(hwnd_, &r);
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, MulDiv(kRunBarHeight, dpi_, 96),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  placeButtons();
}

// Begin and End have no switched-on state, so only four buttons are visited. A button is repainted
// only when its state really changes, which lets this be called repeatedly without flicker.
void RunBarWin::setDown(const RunButtons& down) {
  down_ = down;
  const std::array<std::pair<RunButton, bool>, 4> states = {
      {{RunButton::Rec, down.rec}, {RunButton::Play, down.play}, {RunButton::Stay, down.stay}, {RunButton::Stop, down.stop}}};
  for (const auto& [b, isDown] : states) {
    HWND w = button(b);
    if (!w) continue;
    const bool was = GetPropW(w, kDownProperty) != nullptr;
    if (isDown) {
      SetPropW(w, kDownProperty, reinterpret_cast<HANDLE>(1));
    } else {
      RemovePropW(w, kDownProperty);
    }
    if (was != isDown) InvalidateRect(w, nullptr, FALSE);
  }
}

LRESULT CALLBACK RunBarWin::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DispatchToObject(hwnd, msg, wp, lp, &RunBarWin::hwnd_, &RunBarWin::handle);
}

LRESULT RunBarWin::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) {
        for (int i = 0; i < kRunButtonCount; ++i) {
          if (buttons_[static_cast<size_t>(i)] == reinterpret_cast<HWND>(lp)) {
            // Returns straight after the callback, without reading the bar's members again.
            if (onClick) onClick(static_cast<RunButton>(i));
            return 0;
          }
        }
      }
      break;
    // The child windows are gone by now, so their handles are dropped with the bar's own; move and
    // setDpi then do nothing.
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      buttons_ = {};
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace tv::win32

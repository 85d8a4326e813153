/*
 * Shows the session's list as markers along a time axis and turns mouse, wheel, keyboard and
 * scroll bar input into view changes or edits of the session. The Timeline object holds the view
 * and its geometry, while this class supplies the window, the drawing and the scroll bar. List
 * changes only set stale_; ensureList reloads the timeline before the next paint, tick or input
 * that needs the rows. After an edit made here, changed must run, and after a scroll or zoom,
 * syncScroll and a repaint, or the window shows the old state.
 */
#include "TimelineWin.h"

#include "Bursts.h"
#include "ObjectWindow.h"
#include "TimelineInput.h"
#include "WinText.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace tv::win32 {
namespace {

const COLORREF kGround = RGB(16, 16, 24);
const COLORREF kRulerGround = RGB(36, 36, 48);

COLORREF Colour(Rgb c) { return RGB(c.r, c.g, c.b); }

// The right and bottom edges of a RECT are exclusive, so exactly w x h pixels are filled.
void Fill(HDC dc, int x, int y, int w, int h, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  const RECT r{x, y, x + w, y + h};
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// LineTo leaves out the end pixel. The old pen is selected back first, because a pen still
// selected into a DC must not be deleted.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c, int width = 1) {
  HPEN pen = CreatePen(PS_SOLID, width, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Frame(HDC dc, int x, int y, int w, int h, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  const RECT r{x, y, x + w, y + h};
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

// The name is widened before it is cut, so that the first character is taken and not the first
// byte of a multi-byte one. An unknown type gives an empty text.
std::wstring TypeInitial(int type) {
  const BurstTypeInfo* info = FindBurstType(type);
  if (!info) return {};
  const std::wstring name = WideFromUtf8(info->listNameUtf8);
  return name.substr(0, 1);
}

}  // namespace

TimelineWin::~TimelineWin() { DestroyObjectWindow(hwnd_); }

// The session and the run are kept as pointers, so both must outlive this window. They are stored
// before the window is created, because its messages already arrive during creation.
bool TimelineWin::create(HINSTANCE instance, HWND parent, int id, EditorSession& session, EditorRun& run,
                         std::function<POINT()> previewCentre, HFONT font) {
  session_ = &session;
  run_ = &run;
  previewCentre_ = std::move(previewCentre);
  font_ = font;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // The class is registered only if this instance does not have it yet, so a second timeline can
  // be created.
  if (!GetClassInfoExW(instance, kTimelineClass, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would come, and double-clicking could not add a row.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &TimelineWin::WndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kTimelineClass;
    if (!RegisterClassExW(&wc)) return false;
  }
  const std::wstring name = WideFromUtf8("タイムライン");
  CreateWindowExW(0, kTimelineClass, name.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL, 0, 0, 10, 10,
                  parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  // The result of CreateWindowExW is not stored: hwnd_ is handed to DispatchToObject as a member
  // pointer and is tested here instead.
  return hwnd_ != nullptr;
}

LRESULT CALLBACK TimelineWin::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DispatchToObject(hwnd, msg, wp, lp, &TimelineWin::hwnd_, &TimelineWin::handle);
}

void TimelineWin::move(int x, int y, int width, int height) {
  if (hwnd_) SetWindowPos(hwnd_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Several changes in a row cost one reload, since the list is read only when ensureList next runs.
void TimelineWin::listChanged() {
  stale_ = true;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// No reload is needed: paint asks the session for the selected rows each time.
void TimelineWin::selectionChanged() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void TimelineWin::ensureList() {
  if (!stale_ || !session_) return;
  stale_ = false;
  timeline_.setList(session_->list());
  syncScroll();
}

// UpdateWindow paints at once. WM_PAINT otherwise waits behind queued input, and a drag or a held
// arrow key would be drawn late.
void TimelineWin::changed() {
  stale_ = true;
  ensureList();
  InvalidateRect(hwnd_, nullptr, FALSE);
  UpdateWindow(hwnd_);
}

void TimelineWin::runTicked() {
  if (!hwnd_ || !run_) return;
  ensureList();
  // -1 stands for no run. When a run ends, the position changes to -1 once, which repaints without
  // the line and leaves the view where it was.
  const int64_t ms = run_->Running()
                         ? static_cast<int64_t>(timeline_.msOfTick(
                               RunPositionTick(timeline_.timings(), run_->PlayRow(), run_->LaunchTicks())))
                         : -1;
  // Positions are cut to whole milliseconds, so ticks within the same one cause no repaint.
  if (ms == positionMs_) return;
  positionMs_ = ms;
  if (ms >= 0) {
    timeline_.follow(static_cast<double>(ms));
    syncScroll();
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TimelineWin::syncScroll() {
  if (!hwnd_) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // SIF_DISABLENOSCROLL greys the scroll bar out when all fits. Hiding it would change the client
  // height and send another WM_SIZE.
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  // Rounded outwards so that the range covers the whole extent: 0.4 to 99.2 ms becomes 0..100.
  si.nMin = static_cast<int>(std::floor(timeline_.extentStartMs()));
  si.nMax = static_cast<int>(std::ceil(timeline_.extentEndMs()));
  si.nPage = static_cast<UINT>(std::max(1.0, timeline_.spanMs()));
  si.nPos = static_cast<int>(std::lround(timeline_.startMs()));
  SetScrollInfo(hwnd_, SB_HORZ, &si, TRUE);
}

void TimelineWin::scrolled(int code) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // SIF_ALL includes the 32-bit track position. The message itself carries only 16 bits, which in
  // milliseconds would end at about 65.5 seconds.
  si.fMask = SIF_ALL;
  GetScrollInfo(hwnd_, SB_HORZ, &si);
  const double span = timeline_.spanMs();
  double start = timeline_.startMs();
  // The steps follow the zoom: with 8000 ms in view an arrow moves 800 ms and a page 8000.
  switch (code) {
    case SB_LINELEFT: start -= span / 10; break;
    case SB_LINERIGHT: start += span / 10; break;
    case SB_PAGELEFT: start -= span; break;
    case SB_PAGERIGHT: start += span; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: start = si.nTrackPos; break;
    case SB_LEFT: start = timeline_.extentStartMs(); break;
    case SB_RIGHT: start = timeline_.extentEndMs(); break;
    default: return;
  }
  timeline_.scrollTo(start);
  // Puts the thumb where scrollTo really left the view, which need not be the start asked for.
  syncScroll();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TimelineWin::moveSelection(int64_t ticks) {
  session_->MoveRows(session_->selectedRows(), ticks);
  changed();
}

void TimelineWin::mouseDown(int x, int y, bool extend) {
  SetFocus(hwnd_);
  // The press must be tested against the current rows, not those of the last paint.
  ensureList();
  if (!TimelinePress(timeline_, *session_, *run_, x, y, extend)) return;
  SetFocus(hwnd_);  // showing the row gave the focus to its field
  // With the capture, moves and the button's release still arrive when the pointer leaves the
  // window.
  SetCapture(hwnd_);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void TimelineWin::mouseMove(int x) {
  if (TimelineDragTo(timeline_, *session_, x, false)) changed();  // no music here: nothing to snap to
}

LRESULT TimelineWin::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      timeline_.setSize(LOWORD(lp), HIWORD(lp));
      syncScroll();
      return 0;
    // Nothing to erase: WM_PAINT covers the whole client area from a bitmap, so the window does
    // not flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      RECT client;
      GetClientRect(hwnd_, &client);
      HDC mem = CreateCompatibleDC(dc);
      HBITMAP bmp = CreateCompatibleBitmap(dc, std::max(1L, client.right), std::max(1L, client.bottom));
      HGDIOBJ old = SelectObject(mem, bmp);
      paint(mem, client);
      BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
      // The bitmap has to leave the DC before it can be deleted.
      SelectObject(mem, old);
      DeleteObject(bmp);
      DeleteDC(mem);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_HSCROLL: scrolled(LOWORD(wp)); return 0;
    case WM_LBUTTONDOWN: mouseDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp), (wp & (MK_SHIFT | MK_CONTROL)) != 0); return 0;
    case WM_MOUSEMOVE:
      if (wp & MK_LBUTTON) mouseMove(GET_X_LPARAM(lp));
      return 0;
    case WM_LBUTTONUP:
      // The release is handled before the capture is given up: ReleaseCapture sends
      // WM_CAPTURECHANGED at once, and its handler ends the drag.
      if (TimelineRelease(timeline_, *session_, (wp & (MK_SHIFT | MK_CONTROL)) != 0)) SetFocus(hwnd_);
      if (GetCapture() == hwnd_) ReleaseCapture();
      return 0;
    // Also comes when another window takes the capture in the middle of a drag, so no drag is left
    // open.
    case WM_CAPTURECHANGED:
      timeline_.endDrag();
      return 0;
    case WM_LBUTTONDBLCLK: {
      ensureList();
      const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      // Only an empty place adds a row; a double click on a marker does nothing more.
      if (timeline_.hitTest(x, y) >= 0) return 0;
      const POINT c = previewCentre_ ? previewCentre_() : POINT{0, 0};
      session_->AddRowAtTick(timeline_.tickAtX(x), run_->ListLeftOf(c.x), run_->ListTopOf(c.y));
      changed();
      return 0;
    }
    case WM_MOUSEWHEEL: {
      ensureList();
      const int steps = GET_WHEEL_DELTA_WPARAM(wp);
      // Wheel messages carry screen coordinates, unlike the other mouse messages here.
      POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd_, &at);
      // A notch is 120, and finer wheels send parts of it: 60 zooms by the square root of 1.25, so
      // two halves make one full step. Without Ctrl a notch scrolls an eighth of the width, 100
      // pixels of 800.
      if (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL) timeline_.zoomBy(std::pow(1.25, steps / 120.0), at.x);
      else timeline_.scrollByPx(-steps / 120.0 * timeline_.width() / 8.0);
      syncScroll();
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    }
    // Keeps a dialog's keyboard navigation from taking the arrow keys, which move the selected
    // rows here.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    // The focus rectangle is part of paint, so gaining or losing the focus needs a repaint.
    case WM_KILLFOCUS: InvalidateRect(hwnd_, nullptr, FALSE); return 0;
    case WM_KEYDOWN: {
      ensureList();
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      // Keys that edit the list return after changed; the zoom keys break out to the shared scroll
      // bar update and repaint below.
      switch (wp) {
        case VK_LEFT: moveSelection(timeline_.nudgeTicks(-1, shift)); return 0;
        case VK_RIGHT: moveSelection(timeline_.nudgeTicks(1, shift)); return 0;
        case VK_DELETE:
          session_->mnuSelectDeleteClick();
          changed();
          return 0;
        case VK_ADD:
        case VK_OEM_PLUS: timeline_.zoomIn(); break;
        case VK_SUBTRACT:
        case VK_OEM_MINUS: timeline_.zoomOut(); break;
        default: return DefWindowProcW(hwnd_, msg, wp, lp);
      }
      syncScroll();
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// Draws from back to front: grounds, ruler, the line at tick 1, the markers, the run's position
// and the focus rectangle, each over the ones before.
void TimelineWin::paint(HDC dc, const RECT& client) {
  ensureList();
  const int w = client.right, h = client.bottom;
  Fill(dc, 0, 0, w, h, kGround);
  Fill(dc, 0, 0, w, Timeline::kRulerHeight, kRulerGround);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = font_ ? SelectObject(dc, font_) : nullptr;
  for (const TimelineRulerMark& m : timeline_.ruler()) {
    const bool major = !m.label.empty();
    // Marks with a label get the longer line, from y 8 instead of 12.
    Line(dc, m.x, major ? 8 : 12, m.x, Timeline::kRulerHeight, RGB(150, 150, 170));
    if (major) {
      SetTextColor(dc, RGB(210, 210, 220));
      const std::wstring label = WideFromUtf8(m.label);
      TextOutW(dc, m.x + 2, 0, label.c_str(), static_cast<int>(label.size()));
    }
  }
  const int startX = static_cast<int>(std::floor(timeline_.xOfTick(1)));
  Line(dc, startX, Timeline::kRulerHeight, startX, h, RGB(80, 140, 255));

  // Fills cues_ for the current view and selection, so it has to come after ensureList and before
  // the loop.
  timeline_.layout(session_->selectedRows(), cues_);
  // An odd size puts breakX on the marker's middle pixel: a half of 5 gives 11 pixels, five on
  // each side.
  const int half = Timeline::kMarkerHalf, size = 2 * half + 1;
  SetTextColor(dc, RGB(220, 220, 220));
  for (const TimelineCueLayout& c : cues_) {
    const Rgb rgb = CueColorOf(c.color);
    // Multiplied before dividing, as 5 / 7 alone is 0 in integers: 255 becomes 182.
    const COLORREF stem = RGB(rgb.r * 5 / 7, rgb.g * 5 / 7, rgb.b * 5 / 7);
    Line(dc, c.launchX, c.y + half + 2, c.launchX, c.y, stem);
    Line(dc, c.launchX, c.y, c.breakX, c.y, stem);
    const int x = c.breakX - half, y = c.y - half;
    if (c.color == kRainbowCode) {
      const auto& stripes = RainbowStripes();
      // Each stripe ends where the next begins, so rounding leaves no gap: a size of 11 has edges
      // at 0, 3, 7 and 11 and widths of 3, 4 and 4.
      for (int i = 0; i < 3; ++i)
        Fill(dc, x + i * size / 3, y, (i + 1) * size / 3 - i * size / 3, size, Colour(stripes[static_cast<size_t>(i)]));
    } else {
      Fill(dc, x, y, size, size, Colour(rgb));
    }
    if (c.selected) {
      // Two nested frames just outside the marker make a border two pixels wide and leave its
      // colour uncovered.
      Frame(dc, x - 2, y - 2, size + 4, size + 4, RGB(255, 255, 255));
      Frame(dc, x - 1, y - 1, size + 2, size + 2, RGB(255, 255, 255));
    } else if (c.color == 8) {
      Frame(dc, x, y, size, size, RGB(120, 120, 120));
    }
    if (c.labelled) {
      const std::wstring initial = TypeInitial(c.type);
      TextOutW(dc, c.breakX + half + 3, c.y - 7, initial.c_str(), static_cast<int>(initial.size()));
    }
  }
  if (positionMs_ >= 0) {
    const int x = static_cast<int>(std::floor(timeline_.xOfMs(static_cast<double>(positionMs_))));
    Line(dc, x, 0, x, h, RGB(255, 60, 60), 2);
  }
  if (GetFocus() == hwnd_) {
    RECT r{0, 0, w, h};
    // DrawFocusRect inverts pixels, so a second call on the same rectangle would remove it; each
    // paint starts from a fresh bitmap and draws it once.
    DrawFocusRect(dc, &r);
  }
  // The font is taken out of the DC before the caller deletes it; without font_ the DC kept its
  // own.
  if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace tv::win32

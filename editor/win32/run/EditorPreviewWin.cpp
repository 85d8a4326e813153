/*
 * Runs the preview child window and the surface that the burst routines draw on through the shared
 * context ctx_. A new size reaches remakeCanvas, which replaces the surface and points the context
 * at it, and updateScale, which derives the factors and the glyph font from that size and the
 * chosen preset. Drawn frames reach the screen through flush, while WM_PAINT restores whatever
 * Windows asks for. The canvas, scale and timer state also work with no window, in which case the
 * window calls are skipped.
 */
#include "EditorPreviewWin.h"

#include "EditorRun.h"
#include "ObjectWindow.h"
#include "ShowCanvasWin.h"
#include "SjisText.h"
#include "WinSoundPort.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

namespace tv::win32 {
namespace {

// The window font's face at the preview's glyph size: points at the screen's dots per inch.
int FontPixelsFor(int points) {
  HDC screen = GetDC(nullptr);
  // At 96 dots per inch, 10 points give MulDiv(10, 96, 72) = 13 pixels, rounded from 13.33.
  const int pixels = MulDiv(std::max(points, 1), GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  return std::max(pixels, 1);
}

}  // namespace

EditorPreviewWin::EditorPreviewWin() : sound_(std::make_unique<WinSoundPort>()), slots_(ctx_) {
  screenWidth_ = std::max(GetSystemMetrics(SM_CXSCREEN), 1);
  screenHeight_ = std::max(GetSystemMetrics(SM_CYSCREEN), 1);
  ctx_.variant = EngineVariant::Editor;
  ctx_.diagnosticMode = false;
  ctx_.sound = sound_.get();
  fontPixels_ = FontPixelsFor(fontPoints_);
  ctx_.random = &random_;
  random_.seedFromClock();
  // The surface has to exist before updateScale, which compares its bitmap's size with the
  // preview's. It starts at 1 x 1 until create or move brings a real size.
  remakeCanvas();
  slots_.ResetSlots();
  updateScale();
}

EditorPreviewWin::~EditorPreviewWin() {
  if (hwnd_) KillTimer(hwnd_, kEditorFrameTimer);
  DestroyObjectWindow(hwnd_);
  // The sounds end with the window that played them.
  if (ctx_.sound == sound_.get()) sound_->stopAll();
}

PixelCanvas& EditorPreviewWin::canvas() { return surface_->canvas(); }

bool EditorPreviewWin::create(HINSTANCE instance, HWND parent, int id, int x, int y, int width, int height) {
  if (!RegisterWindowClassOnce(instance, kEditorPreviewClass, &EditorPreviewWin::WndProc,
                               static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)))) {
    return false;
  }
  hwnd_ = CreateWindowExW(0, kEditorPreviewClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, std::max(width, 1),
                          std::max(height, 1), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
  if (!hwnd_) return false;
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Brings the canvas to the real client size before create returns. If a WM_SIZE has already done
  // so, the comparison in handle makes this call do nothing.
  handle(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  return true;
}

void EditorPreviewWin::remakeCanvas() {
  // The new surface is built while the old one is still alive, so that the picture can be copied
  // across.
  auto next = std::make_unique<ShowCanvasWin>(width_, height_, fontPixels_, Sjis("ＭＳ Ｐゴシック"));
  if (surface_ && surface_->ok() && next->ok()) {
    // What was drawn stays where it fits.
    GdiFlush();
    // Both bitmaps are read and written directly below, which is why pending GDI drawing was
    // flushed first. Going from 300 x 200 to 400 x 150 copies 300 pixels in each of 150 rows.
    const MemoryBitmap& from = surface_->bitmap();
    const MemoryBitmap& to = next->bitmap();
    const int w = std::min(from.width(), to.width()), h = std::min(from.height(), to.height());
    for (int row = 0; row < h; ++row) {
      std::memcpy(to.bits() + static_cast<size_t>(row) * to.width(), from.bits() + static_cast<size_t>(row) * from.width(),
                  static_cast<size_t>(w) * sizeof(uint32_t));
    }
  }
  // This destroys the old canvas, so the two context pointers below must follow at once or the
  // next burst would draw into freed memory.
  surface_ = std::move(next);
  ctx_.canvas = &surface_->canvas();
  ctx_.raster = &surface_->raster();
}

void EditorPreviewWin::setCurrentScreenSize(int width, int height) {
  screenWidth_ = std::max(width, 1);
  screenHeight_ = std::max(height, 1);
  if (mode_ == 0) updateScale();
}

int EditorPreviewWin::presetWidth() const {
  // mode_ only takes values that went through ScreenModeIndex, which keeps this index inside the
  // table.
  return ScreenSizes(screenWidth_, screenHeight_)[static_cast<size_t>(mode_)].width;
}
int EditorPreviewWin::presetHeight() const {
  return ScreenSizes(screenWidth_, screenHeight_)[static_cast<size_t>(mode_)].height;
}

void EditorPreviewWin::setScreenMode(int mode) {
  mode_ = ScreenModeIndex(mode);
  // The scale comes before the clearing, because a remade canvas takes over the old picture.
  updateScale();
  clearToBlack();
}

void EditorPreviewWin::move(int x, int y, int width, int height) {
  if (hwnd_) {
    MoveWindow(hwnd_, x, y, std::max(width, 1), std::max(height, 1), TRUE);  // WM_SIZE follows
  } else {
    // With no window there is no WM_SIZE to do this work, so the same steps are taken here.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    remakeCanvas();
    updateScale();
  }
}

void EditorPreviewWin::updateScale() {
  const PreviewScale s = ComputePreviewScale(width_, height_, presetWidth(), presetHeight());
  ctx_.scaleX = s.scaleX;
  ctx_.scaleY = s.scaleY;
  const int pixels = FontPixelsFor(s.fontPoints);
  fontPoints_ = s.fontPoints;
  // The surface is rebuilt only when the glyph height or the size differs from what it was made
  // with; new factors alone take effect through the context.
  if (pixels != fontPixels_ || surface_->bitmap().width() != width_ || surface_->bitmap().height() != height_) {
    fontPixels_ = pixels;
    remakeCanvas();
  }
  // Reported on every call, even when the values are the same as before.
  if (onScaleChanged) onScaleChanged(ctx_.scaleX, ctx_.scaleY, fontPoints_);
}

void EditorPreviewWin::clearToBlack() {
  GdiFlush();
  // The dirty rectangles are dropped after the fill because the whole window is invalidated
  // anyway.
  const_cast<MemoryBitmap&>(surface_->bitmap()).fill(0);
  (void)surface_->canvas().takeDirtyRects();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// Without a window the dirty rectangles are still taken, so that they do not pile up from frame to
// frame.
void EditorPreviewWin::flush() {
  if (hwnd_) {
    surface_->presentDirty(hwnd_, 1);
  } else {
    (void)surface_->canvas().takeDirtyRects();
  }
}

void EditorPreviewWin::setTimerOn(bool on) {
  timerOn_ = on;
  if (!hwnd_) return;
  if (on) {
    // Switching on a timer that already runs restarts its interval, since the window and the id
    // are the same.
    SetTimer(hwnd_, kEditorFrameTimer, EditorRun::kTimerIntervalMs, nullptr);
  } else {
    KillTimer(hwnd_, kEditorFrameTimer);
  }
}

std::vector<uint32_t> EditorPreviewWin::pixels() const { return surface_->pixels(); }

LRESULT CALLBACK EditorPreviewWin::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DispatchToObject(hwnd, msg, wp, lp, &EditorPreviewWin::hwnd_, &EditorPreviewWin::handle);
}

LRESULT EditorPreviewWin::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE: {
      // A client area of zero counts as one pixel, so the canvas is never empty.
      const int w = std::max<int>(LOWORD(lp), 1), h = std::max<int>(HIWORD(lp), 1);
      if (w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        // Remade with the present font first; updateScale then remakes it once more only if the
        // new size leads to another glyph height.
        remakeCanvas();
        updateScale();
        InvalidateRect(hwnd_, nullptr, FALSE);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased, so that the black class brush does not flash before
      // WM_PAINT copies the canvas.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      surface_->paint(dc, ps.rcPaint, 1);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_TIMER:
      // timerOn_ is checked too, because a WM_TIMER already in the queue survives KillTimer.
      if (wp == kEditorFrameTimer && timerOn_ && onFrameTimer) onFrameTimer();
      return 0;
    case WM_MOUSEMOVE: {
      // The coordinates are signed: during a captured drag the pointer can be left of the preview,
      // and LOWORD would turn -5 into 65531.
      const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      pointerText_ = PointerReadout(x, y, ctx_.scaleX, ctx_.scaleY);
      if (onPointerMoved) onPointerMoved(x, y, pointerText_);
      return 0;
    }
    case WM_LBUTTONDOWN:
      leftDown_ = true;
      SetCapture(hwnd_);  // a drag that leaves the preview still ends here
      if (onLeftButtonDown) onLeftButtonDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_LBUTTONUP: {
      const bool wasDown = leftDown_;
      leftDown_ = false;  // before the capture goes, which reports nothing then
      if (GetCapture() == hwnd_) ReleaseCapture();
      if (wasDown && onLeftButtonUp) onLeftButtonUp(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    }
    case WM_CAPTURECHANGED:
      // The capture was taken away (a message box, another window): the button counts as up.
      if (leftDown_ && reinterpret_cast<HWND>(lp) != hwnd_) {
        leftDown_ = false;
        // This message carries no pointer position, so 0, 0 is reported.
        if (onLeftButtonUp) onLeftButtonUp(0, 0);
      }
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd_, kEditorFrameTimer);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      // This is the window's last message. From here on the other methods see a null handle and
      // leave the window alone.
      hwnd_ = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace tv::win32

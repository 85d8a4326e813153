#include "ShowCanvasWin.h"

#include "SjisText.h"

namespace tv::win32 {

ShowCanvasWin::ShowCanvasWin(int width, int height, int canvasFontPixels, const std::string& glyphFont)
    : dib_(width, height),
      face_(Sjis("ＭＳ Ｐゴシック"), canvasFontPixels),
      canvas_(face_),
      raster_(glyphFont, kGlyphFontPixels) {
  dib_.fill(0);
  canvas_.attach(PixelBuffer{dib_.bits(), dib_.ok() ? dib_.width() : 0, dib_.ok() ? dib_.height() : 0, dib_.width()});
  canvas_.layoutTiles();
}

std::vector<uint32_t> ShowCanvasWin::pixels() const {
  if (!dib_.ok()) return {};
  GdiFlush();
  std::vector<uint32_t> out(dib_.bits(), dib_.bits() + static_cast<size_t>(dib_.width()) * dib_.height());
  for (uint32_t& p : out) p |= 0xFF000000u;
  return out;
}

void ShowCanvasWin::presentDirty(HWND window, int scale) {
  const std::vector<PixelRect> rects = canvas_.takeDirtyRects();
  if (rects.empty() || !IsWindow(window)) return;
  GdiFlush();
  HDC dc = GetDC(window);
  for (const PixelRect& r : rects) {
    if (scale == 1) {
      BitBlt(dc, r.x, r.y, r.w, r.h, dib_.dc(), r.x, r.y, SRCCOPY);
    } else {
      StretchBlt(dc, r.x * scale, r.y * scale, r.w * scale, r.h * scale, dib_.dc(), r.x, r.y, r.w, r.h, SRCCOPY);
    }
  }
  ReleaseDC(window, dc);
}

void ShowCanvasWin::paint(HDC dc, const RECT& dirty, int scale) const {
  RECT shown{0, 0, 0, 0};
  if (dib_.ok()) {
    GdiFlush();
    shown = RECT{0, 0, dib_.width() * scale, dib_.height() * scale};
    RECT r;
    if (IntersectRect(&r, &dirty, &shown)) {
      // Whole canvas pixels around the exposed part.
      const int x0 = r.left / scale, y0 = r.top / scale;
      const int x1 = (r.right + scale - 1) / scale, y1 = (r.bottom + scale - 1) / scale;
      StretchBlt(dc, x0 * scale, y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale, dib_.dc(), x0, y0, x1 - x0, y1 - y0,
                 SRCCOPY);
    }
  }
  // Beyond the canvas: the rest of a side that the display scale does not divide.
  HRGN rest = CreateRectRgnIndirect(&dirty);
  HRGN canvas = CreateRectRgnIndirect(&shown);
  CombineRgn(rest, rest, canvas, RGN_DIFF);
  FillRgn(dc, rest, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  DeleteObject(canvas);
  DeleteObject(rest);
}

void RunMessageLoop(const bool& done) {
  MSG msg;
  while (!done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace tv::win32

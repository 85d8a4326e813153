#pragma once
// What every show of the Win32 face draws with: its canvas in a DIB section, the GDI faces of its
// glyphs and character raster, its random source; how a tick's tiles go to a window; the message
// loop. The show desk's windows and the preview both hold one.
#include "GdiText.h"
#include "MtRandom.h"
#include "PixelCanvas.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tv::win32 {

inline constexpr UINT kFrameMs = 50;  // one tick
inline constexpr UINT_PTR kFrameTimer = 1;
inline constexpr int kCanvasFontPixels = 12;  // the show window's font: "ＭＳ Ｐゴシック", 12 pixels
inline constexpr int kGlyphFontPixels = 12;   // the platform's default font size, 9 points at 96 dpi

class ShowCanvasWin {
 public:
  // A black canvas of width x height pixels; glyphs and messages in "ＭＳ Ｐゴシック" of
  // canvasFontPixels, character bursts in the Shift-JIS face glyphFont.
  ShowCanvasWin(int width, int height, int canvasFontPixels, const std::string& glyphFont);
  bool ok() const { return dib_.ok(); }
  PixelCanvas& canvas() { return canvas_; }
  GlyphRaster& raster() { return raster_; }
  MtRandom& random() { return random_; }
  const MemoryBitmap& bitmap() const { return dib_; }
  // The canvas pixels, 0xFFRRGGBB rows.
  std::vector<uint32_t> pixels() const;

  // The tiles drawn on since the last call, sent to the window's client area, each canvas pixel
  // as a scale x scale block.
  void presentDirty(HWND window, int scale);
  // Paints the window's exposed part `dirty` from the canvas, and black beyond it.
  void paint(HDC dc, const RECT& dirty, int scale) const;

 private:
  MemoryBitmap dib_;
  GdiCanvasFace face_;
  PixelCanvas canvas_;
  GdiGlyphRaster raster_;
  MtRandom random_;
};

// Dispatches messages until `done` is set or the thread's loop is told to quit.
void RunMessageLoop(const bool& done);

}  // namespace tv::win32

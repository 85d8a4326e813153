#pragma once
// The show's glyphs, texts and character raster through GDI: TextOutW into a memory DC over a
// 32-bit DIB section, fonts made with CreateFontW (Shift-JIS character set) from Shift-JIS face
// names. The rules of what is done with the pixels live in PixelCanvas and CachedGlyphRaster.
#include "CachedGlyphRaster.h"
#include "PixelCanvas.h"

#include <windows.h>

#include <string>

namespace tv::win32 {

// The installed face (UTF-8) that draws a listed Shift-JIS font name (WindowsFontFaceFor over
// the system's font list).
std::string InstalledFontFace(const std::string& sjisName);

// A font by its Shift-JIS listed name (drawn with InstalledFontFace) and character height in pixels.
class GdiFont {
 public:
  GdiFont(const std::string& sjisFace, int pixelHeight, DWORD quality);
  ~GdiFont();
  GdiFont(const GdiFont&) = delete;
  GdiFont& operator=(const GdiFont&) = delete;
  HFONT handle() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

// A memory DC over a top-down 32-bit DIB section of its own.
class MemoryBitmap {
 public:
  MemoryBitmap(int width, int height);
  ~MemoryBitmap();
  MemoryBitmap(const MemoryBitmap&) = delete;
  MemoryBitmap& operator=(const MemoryBitmap&) = delete;
  bool ok() const { return bits_ != nullptr; }
  HDC dc() const { return dc_; }
  uint32_t* bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Fills every pixel with 0xRRGGBB.
  void fill(uint32_t rgb);

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

// The canvas font of glyph cells and messages: grey antialiasing (never ClearType, whose
// per-channel coverage would leave the fast glyph path).
class GdiCanvasFace : public CanvasFace {
 public:
  GdiCanvasFace(const std::string& sjisFace, int pixelHeight);
  int cellHeight() const override { return height_; }
  GlyphProbe probeGlyph(Glyph g) const override;
  PixelRect drawText(const PixelBuffer& buffer, int x, int y, const std::string& sjis, Rgb color) const override;

 private:
  int advance(const std::wstring& text) const;
  GdiFont font_;
  int height_ = 0;
};

// The 16 x 16 raster of character bursts: the text black over the white cell, antialiasing off.
class GdiGlyphRaster : public CachedGlyphRaster {
 public:
  GdiGlyphRaster(const std::string& sjisFace, int pixelHeight);

 protected:
  GlyphMask render(const std::string& sjis) const override;

 private:
  GdiFont font_;
};

}  // namespace tv::win32

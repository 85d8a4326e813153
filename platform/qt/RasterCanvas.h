#pragma once
// The show's canvas on Linux: a persistent RGB32 QImage that is never cleared by the show, drawn
// by the plain PixelCanvas (glyph cells from coverage masks, lines without their end point, dirty
// 16-pixel tiles) with the glyphs and texts of a QtCanvasFace. The owning widget paints itself
// from image() and repaints only takeDirtyRegion(). Glyph cells equal drawing the text with
// QPainter (glyphOutTextPath) to within 1 per channel.
#include "Canvas.h"
#include "PixelCanvas.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace tv {

// Glyph probes and texts over QPainter in a font.
class QtCanvasFace : public CanvasFace {
 public:
  explicit QtCanvasFace(const QFont& font);
  int cellHeight() const override { return height_; }
  GlyphProbe probeGlyph(Glyph g) const override;
  PixelRect drawText(const PixelBuffer& buffer, int x, int y, const std::string& sjis, Rgb color) const override;
  const QFont& font() const { return font_; }

 private:
  QFont font_;
  int ascent_ = 0, height_ = 0;
};

class RasterCanvas : public Canvas {
 public:
  RasterCanvas(QSize size, const QFont& font);
  ~RasterCanvas() override;

  void setFontColor(Rgb c) override { pixels_.setFontColor(c); }
  Rgb fontColor() const override { return pixels_.fontColor(); }
  void glyphOut(int x, int y, Glyph g) override { sync().glyphOut(x, y, g); }
  void textOut(int x, int y, const std::string& sjis) override { sync().textOut(x, y, sjis); }
  void setPenColor(Rgb c) override { pixels_.setPenColor(c); }
  void moveTo(int x, int y) override { pixels_.moveTo(x, y); }
  void lineTo(int x, int y) override { sync().lineTo(x, y); }

  // Resizes the image, keeping what overlaps, filling new area black (never clears).
  void resize(QSize size);
  // Changes the glyph and message font (the editor preview's font follows its size).
  void setFont(const QFont& font);
  const QFont& font() const { return face_->font(); }

  const QImage& image() const { return image_; }
  QImage& image() { return image_; }
  // Moves the drawing into `target`, an RGB32 image of the same size over memory that someone else
  // provides (a buffer shared with the display server): the pixels are copied over and every
  // later drawing goes there. False, and nothing changes, when the size or format differ.
  bool moveImageInto(QImage target);
  static constexpr int kDirtyTile = PixelCanvas::kDirtyTile;
  static constexpr int kMaxDirtyRects = PixelCanvas::kMaxDirtyRects;
  // The tiles drawn on since the last call (PixelCanvas::takeDirtyRects), and clears them.
  // Callers repaint exactly this region from image() (the image is opaque: nothing to fill first).
  QRegion takeDirtyRegion();
  // The runs of pixels changed since the last call (PixelCanvas::takeChangedRuns), and clears
  // them; apart from the dirty region.
  std::vector<PixelRun> takeChangedRuns() { return pixels_.takeChangedRuns(); }
  // Marks the whole image, after it was changed through image() rather than the drawing calls.
  void markAllDirty() { pixels_.markDirty(0, 0, image_.width(), image_.height()); }

  // The reference text path for glyph cells (QPainter::drawText), kept for tests and benchmarks.
  void glyphOutTextPath(int x, int y, Glyph g) { sync().glyphOutTextPath(x, y, g); }

  // The cell of a glyph at (x, y): the box filled black (advance width x font height).
  QRect glyphCell(int x, int y, Glyph g) const;
  // False when the font renders with per-channel (subpixel) coverage; glyphOut then takes the
  // text path.
  bool hasFastGlyphs() const { return pixels_.hasFastGlyphs(); }

 private:
  // The drawing goes into the image as it is now (bits() detaches it from any copy kept).
  PixelCanvas& sync() {
    pixels_.attach(PixelBuffer{reinterpret_cast<uint32_t*>(image_.bits()), image_.width(), image_.height(),
                               static_cast<ptrdiff_t>(image_.bytesPerLine() / 4)});
    return pixels_;
  }

  QImage image_;
  std::unique_ptr<QtCanvasFace> face_;
  PixelCanvas pixels_;
};

// The glyph texts of the four glyphs, as Unicode.
QString GlyphText(Glyph g);

// Paints the region of a canvas image (canvas pixels shown 1:1 from the painter's origin) as it
// stands: the image is opaque, so nothing is filled first. When the painter draws on an image at
// a whole-pixel offset (a widget's backing store, unscaled), the rows are copied straight into it;
// otherwise each rectangle goes through QPainter::drawImage. Parts outside the image are left out.
void PaintCanvasRegion(QPainter& painter, const QImage& canvas, const QRegion& region);

}  // namespace tv

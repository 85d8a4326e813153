#pragma once
// The show's canvas: a persistent RGB32 image that is never cleared by the show. Glyphs are text
// cells (background filled black), lines are 1 pixel without antialiasing and without the end point.
// The owning widget paints itself from image() and repaints only takeDirty().
//
// Glyph cells are written from coverage masks cached per font (the four glyphs are rendered once
// in white on black), tinted once per colour and copied straight into the scan lines; the result
// equals drawing the text with QPainter (glyphOutTextPath) to within 1 per channel.
#include "Canvas.h"

#include <QFont>
#include <QImage>
#include <QRect>

#include <memory>

namespace tv {

class GlyphCellCache;

class RasterCanvas : public Canvas {
 public:
  RasterCanvas(QSize size, const QFont& font);
  ~RasterCanvas() override;

  void setFontColor(Rgb c) override { fontColor_ = c; }
  Rgb fontColor() const override { return fontColor_; }
  void glyphOut(int x, int y, Glyph g) override;
  void textOut(int x, int y, const std::string& sjis) override;
  void setPenColor(Rgb c) override { penColor_ = c; }
  void moveTo(int x, int y) override { penX_ = x; penY_ = y; }
  void lineTo(int x, int y) override;

  // Resizes the image, keeping what overlaps, filling new area black (never clears).
  void resize(QSize size);
  // Changes the glyph and message font (the editor preview's font follows its size).
  void setFont(const QFont& font);
  const QFont& font() const { return font_; }

  const QImage& image() const { return image_; }
  QImage& image() { return image_; }
  // The area drawn on since the last call.
  QRect takeDirty();

  // The reference text path for glyph cells (QPainter::drawText), kept for tests and benchmarks.
  void glyphOutTextPath(int x, int y, Glyph g);

  // The cell of a glyph at (x, y): the box filled black (advance width x font height).
  QRect glyphCell(int x, int y, Glyph g) const;
  // False when the font renders with per-channel (subpixel) coverage; glyphOut then takes the
  // text path.
  bool hasFastGlyphs() const;

 private:
  void markDirty(const QRect& r) {
    if (r.isEmpty()) return;
    markDirty(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
  }
  // Half-open box [x0, x1) x [y0, y1).
  void markDirty(int x0, int y0, int x1, int y1) {
    if (dirtyX0_ >= dirtyX1_) {
      dirtyX0_ = x0, dirtyY0_ = y0, dirtyX1_ = x1, dirtyY1_ = y1;
      return;
    }
    if (x0 < dirtyX0_) dirtyX0_ = x0;
    if (y0 < dirtyY0_) dirtyY0_ = y0;
    if (x1 > dirtyX1_) dirtyX1_ = x1;
    if (y1 > dirtyY1_) dirtyY1_ = y1;
  }

  QImage image_;
  QFont font_;
  Rgb fontColor_ = kWhite;
  Rgb penColor_ = kWhite;
  int penX_ = 0, penY_ = 0;
  int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;  // empty while x0 >= x1
  std::unique_ptr<GlyphCellCache> cells_;
};

// The glyph texts of the four glyphs, as Unicode.
QString GlyphText(Glyph g);

}  // namespace tv

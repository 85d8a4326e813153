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
  void markDirty(const QRect& r) { dirty_ |= r; }

  QImage image_;
  QFont font_;
  Rgb fontColor_ = kWhite;
  Rgb penColor_ = kWhite;
  int penX_ = 0, penY_ = 0;
  QRect dirty_;
  std::unique_ptr<GlyphCellCache> cells_;
};

// The glyph texts of the four glyphs, as Unicode.
QString GlyphText(Glyph g);

}  // namespace tv

#pragma once
// The show's canvas: a persistent RGB32 image that is never cleared by the show. Glyphs are text
// cells (background filled black), lines are 1 pixel without antialiasing and without the end point.
// The owning widget paints itself from image() and repaints only takeDirtyRegion().
//
// Glyph cells are written from coverage masks cached per font (the four glyphs are rendered once
// in white on black), tinted once per colour and copied straight into the scan lines; the result
// equals drawing the text with QPainter (glyphOutTextPath) to within 1 per channel.
#include "Canvas.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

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
  // Moves the drawing into `target`, an RGB32 image of the same size over memory that someone else
  // provides (a buffer shared with the display server): the pixels are copied over and every
  // later drawing goes there. False, and nothing changes, when the size or format differ.
  bool moveImageInto(QImage target);
  // Drawing is tracked in square tiles of this many pixels: every glyph cell, line pixel and text
  // box marks the tiles it touches, so bursts in opposite corners stay two small areas. 16 keeps
  // a busy show's region near the area its cells really cover (32 doubles it) while the count of
  // rectangles, each a separate copy for Qt and the X server, stays in the hundreds (8 costs more
  // in rectangles than it saves in area).
  static constexpr int kDirtyTile = 16;
  // The tiles drawn on since the last call, and clears them. The region is made of whole tiles
  // (the last row and column clipped to the image), one rectangle per run of neighbouring tiles in
  // a tile row, and tile rows with the same runs merged into one band; empty when nothing was drawn.
  // Callers repaint exactly this region from image() (the image is opaque: nothing to fill first).
  // A region of more than kMaxDirtyRects rectangles (a busy show) is given instead as one
  // rectangle per band, from its first marked tile to its last: every rectangle is a separate copy
  // for Qt and for the X server, and past a few hundred of them the copies of the tiles between
  // cost less than the rectangles saved.
  static constexpr int kMaxDirtyRects = 256;
  QRegion takeDirtyRegion();
  // Marks the whole image, after it was changed through image() rather than the drawing calls.
  void markAllDirty();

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
  // Half-open box [x0, x1) x [y0, y1), any coordinates (clipped to the image here). Inline, as
  // every glyph cell comes through here: a cell lies in one word of one or two tile rows.
  void markDirty(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, tileWidth_), y1 = std::min(y1, tileHeight_);
    if (x0 >= x1 || y0 >= y1) return;
    markInside(x0, y0, x1, y1);
  }
  // The same for a non-empty box already inside the image.
  void markInside(int x0, int y0, int x1, int y1) {
    const auto tx0 = static_cast<unsigned>(x0) / kDirtyTile, tx1 = static_cast<unsigned>(x1 - 1) / kDirtyTile;
    const auto ty0 = static_cast<unsigned>(y0) / kDirtyTile, ty1 = static_cast<unsigned>(y1 - 1) / kDirtyTile;
    if (tx0 / 64 != tx1 / 64) return markWideBox(tx0, ty0, tx1, ty1);
    const uint64_t mask = (~uint64_t{0} >> (63 - (tx1 - tx0))) << (tx0 % 64);
    uint64_t* word = tiles_.data() + ty0 * tileWords_ + tx0 / 64;
    for (unsigned ty = ty0; ty <= ty1; ++ty, word += tileWords_) *word |= mask;
  }
  // Tiles [tx0, tx1] x [ty0, ty1] that span more than one word of a tile row.
  void markWideBox(unsigned tx0, unsigned ty0, unsigned tx1, unsigned ty1);
  // One pixel inside the image.
  void markPixel(int x, int y) {
    if (x >= tileWidth_ || y >= tileHeight_) return;  // an image swapped in through image()
    const auto tx = static_cast<unsigned>(x) / kDirtyTile;
    tiles_[static_cast<size_t>(y / kDirtyTile) * tileWords_ + tx / 64] |= uint64_t{1} << (tx % 64);
  }
  void resetTiles();

  QImage image_;
  QFont font_;
  Rgb fontColor_ = kWhite;
  Rgb penColor_ = kWhite;
  int penX_ = 0, penY_ = 0;
  // Bit per tile, tileWords_ 64-bit words per tile row; bit t of a row's words is tile column t.
  std::vector<uint64_t> tiles_;
  size_t tileWords_ = 0;
  int tileRows_ = 0;
  int tileWidth_ = 0, tileHeight_ = 0;  // the image's size when the tiles were laid out
  std::unique_ptr<GlyphCellCache> cells_;
};

// The glyph texts of the four glyphs, as Unicode.
QString GlyphText(Glyph g);

// Paints the region of a canvas image (canvas pixels shown 1:1 from the painter's origin) as it
// stands: the image is opaque, so nothing is filled first. When the painter draws on an image at
// a whole-pixel offset (a widget's backing store, unscaled), the rows are copied straight into it;
// otherwise each rectangle goes through QPainter::drawImage. Parts outside the image are left out.
void PaintCanvasRegion(QPainter& painter, const QImage& canvas, const QRegion& region);

}  // namespace tv

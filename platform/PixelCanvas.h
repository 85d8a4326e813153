#pragma once
// The show's canvas rules over a raw buffer of 32-bit pixels 0xFFRRGGBB, top row first (the layout
// of an RGB32 QImage and of a top-down 32-bit DIB section alike): glyph cells written from coverage
// masks, 1-pixel lines without their end point, the 16-pixel tiles drawn on since the last look,
// and finer, the short spans of rows in which a pixel took another value.
// No toolkit here: what needs a font comes from a CanvasFace (QPainter on Linux, GDI on Windows),
// and the buffer belongs to the face's window (a QImage, a DIB section), attached here.
//
// Glyph cells: the four glyphs are rendered once per face in white on black; their coverage is
// tinted once per colour and copied straight into the scan lines, ink that reaches past the cell
// blended over what lies there. A face whose coverage differs per channel (subpixel rendering)
// draws its glyphs as text instead.
#include "Canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

// A rectangle of pixels: left, top, width, height (empty when either side is 0 or less).
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
  int right() const { return x + w; }   // exclusive
  int bottom() const { return y + h; }  // exclusive
  PixelRect united(const PixelRect& o) const;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Pixels [x, x + w) of row y.
struct PixelRun {
  int y = 0, x = 0, w = 0;
  friend bool operator==(const PixelRun&, const PixelRun&) = default;
};

// The pixels a canvas draws into. stride: pixels from one row's start to the next.
struct PixelBuffer {
  uint32_t* bits = nullptr;
  int width = 0, height = 0;
  ptrdiff_t stride = 0;
  uint32_t* row(int y) const { return bits + static_cast<ptrdiff_t>(y) * stride; }
};

inline constexpr uint32_t PixelOf(Rgb c) {
  return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

// The Shift-JIS text of a glyph ("●", "★", "☆", "*").
std::string GlyphSjis(Glyph g);

// One glyph as a face renders it: white ink on black, the cell's top-left at (pad, pad) of a probe
// of (cellWidth + 2 pad) x (cellHeight + 2 pad) pixels, so ink past the cell shows too.
struct GlyphProbe {
  int cellWidth = 0;  // the glyph's advance
  int pad = 0;
  std::vector<uint32_t> pixels;  // 0xFFRRGGBB, row by row
};

// What the canvas needs of a font.
class CanvasFace {
 public:
  virtual ~CanvasFace() = default;
  // Height of a text cell (ascent + descent), pixels.
  virtual int cellHeight() const = 0;
  virtual GlyphProbe probeGlyph(Glyph g) const = 0;
  // Writes the Shift-JIS text with its cell's top-left at (x, y) over a black box of its extent
  // (advance x cell height) into the buffer, clipped to it; returns the box of every pixel it may
  // have changed (box and ink), unclipped.
  virtual PixelRect drawText(const PixelBuffer& buffer, int x, int y, const std::string& sjis, Rgb color) const = 0;
};

class GlyphCells;

class PixelCanvas : public Canvas {
 public:
  explicit PixelCanvas(const CanvasFace& face);
  ~PixelCanvas() override;

  // The buffer drawn into from now on. A buffer of another size than the tiles were laid out for
  // keeps the old layout until layoutTiles(): what lies beyond it is drawn but not marked.
  void attach(const PixelBuffer& buffer) { buf_ = buffer; }
  const PixelBuffer& buffer() const { return buf_; }
  // Lays the tiles out for the attached buffer's size, none marked.
  void layoutTiles();
  // Glyph cells from another face (the face is not owned and must outlive its use here).
  void setFace(const CanvasFace& face);
  const CanvasFace& face() const { return *face_; }

  void setFontColor(Rgb c) override { fontColor_ = c; }
  Rgb fontColor() const override { return fontColor_; }
  void glyphOut(int x, int y, Glyph g) override;
  void textOut(int x, int y, const std::string& sjis) override;
  void setPenColor(Rgb c) override { penColor_ = c; }
  void moveTo(int x, int y) override { penX_ = x; penY_ = y; }
  void lineTo(int x, int y) override;

  // The glyph through the face's text drawing, kept for tests and benchmarks (and the only path
  // for a face with per-channel coverage).
  void glyphOutTextPath(int x, int y, Glyph g);
  // The cell of a glyph at (x, y): the box filled black (advance width x cell height).
  PixelRect glyphCell(int x, int y, Glyph g) const;
  // False when the face renders with per-channel (subpixel) coverage; glyphOut then takes the
  // text path.
  bool hasFastGlyphs() const;

  // Drawing is tracked in square tiles of this many pixels: every glyph cell, line pixel and text
  // box marks the tiles it touches, so bursts in opposite corners stay two small areas. 16 keeps
  // a busy show's region near the area its cells really cover (32 doubles it) while the count of
  // rectangles, each a separate copy to the screen, stays in the hundreds (8 costs more in
  // rectangles than it saves in area).
  static constexpr int kDirtyTile = 16;
  // The tiles drawn on since the last call, and clears them: whole tiles (the last row and column
  // clipped to the buffer), one rectangle per run of neighbouring tiles in a tile row, tile rows
  // with the same runs merged into one band, in y-x order; empty when nothing was drawn. A region
  // of more than kMaxDirtyRects rectangles (a busy show) comes instead as one rectangle per band,
  // from its first marked tile to its last: past a few hundred rectangles the copies of the tiles
  // between cost less than the rectangles saved.
  static constexpr int kMaxDirtyRects = 256;
  std::vector<PixelRect> takeDirtyRects();
  // Changes are also tracked finer, in spans of this many pixels of a row: a glyph cell marks the
  // spans of each of its rows in which a pixel took another value, a line pixel its span if it
  // did, a text and markDirty() the spans of their whole box. In a busy show these are a tenth of
  // the tiles' area or less: most cells are drawn over themselves as they were.
  static constexpr int kChangeSpan = 8;
  // The spans changed since the last call, and clears them: for each row, top to bottom, its runs
  // of neighbouring spans (the last cut to the buffer), left to right. Every pixel whose value
  // changed lies in one. Whoever keeps a copy of the canvas up to date (the enlarged frame at a
  // display scale) need copy only these, without comparing. Taken apart from the tiles: taking the
  // one leaves the other as it was. Until the first call a glyph cell marks all its rows (nobody
  // asked yet, and not reading what lay there costs less).
  std::vector<PixelRun> takeChangedRuns();
  // Marks the whole buffer (after it was changed other than through the drawing calls).
  void markAllDirty() { markDirty(0, 0, buf_.width, buf_.height); }
  // Marks the half-open box [x0, x1) x [y0, y1), any coordinates: its tiles, and its spans as
  // changed.
  void markDirty(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, tileWidth_), y1 = std::min(y1, tileHeight_);
    if (x0 >= x1 || y0 >= y1) return;
    markInside(x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y) markChanged(y, x0, x1);
  }
  void markDirty(const PixelRect& r) {
    if (!r.empty()) markDirty(r.x, r.y, r.right(), r.bottom());
  }

 private:
  // The tiles of a non-empty box inside the tile layout. Inline, as every glyph cell comes through
  // here: a cell lies in one word of one or two tile rows.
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
  // The tiles of a box, any coordinates.
  void markTiles(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, tileWidth_), y1 = std::min(y1, tileHeight_);
    if (x0 < x1 && y0 < y1) markInside(x0, y0, x1, y1);
  }
  void markPixel(int x, int y) {
    if (x >= tileWidth_ || y >= tileHeight_) return;
    const auto tx = static_cast<unsigned>(x) / kDirtyTile;
    tiles_[static_cast<size_t>(y / kDirtyTile) * tileWords_ + tx / 64] |= uint64_t{1} << (tx % 64);
  }
  // The spans of pixels [x0, x1) of row y changed (inside the tile layout, x0 < x1).
  void markChanged(int y, int x0, int x1);
  void markChangedPixel(int x, int y) {
    if (x >= tileWidth_ || y >= tileHeight_) return;
    const auto sx = static_cast<unsigned>(x) / kChangeSpan;
    changes_[static_cast<size_t>(y) * changeWords_ + sx / 64] |= uint64_t{1} << (sx % 64);
  }

  const CanvasFace* face_;
  std::unique_ptr<GlyphCells> cells_;
  PixelBuffer buf_;
  Rgb fontColor_ = kWhite;
  Rgb penColor_ = kWhite;
  int penX_ = 0, penY_ = 0;
  // Bit per tile, tileWords_ 64-bit words per tile row; bit t of a row's words is tile column t.
  std::vector<uint64_t> tiles_;
  size_t tileWords_ = 0;
  int tileRows_ = 0;
  int tileWidth_ = 0, tileHeight_ = 0;  // the buffer's size when the tiles were laid out
  // Bit per span, changeWords_ 64-bit words per pixel row (tileHeight_ rows).
  std::vector<uint64_t> changes_;
  size_t changeWords_ = 0;
  // Set by the first takeChangedRuns(): until then a glyph cell marks its rows as drawn, which
  // costs no reads of what lay there.
  bool trackingChanges_ = false;
};

// A canvas that owns its pixels (the Win32 face's tests, a canvas without a window).
class OwnedPixelCanvas : public PixelCanvas {
 public:
  OwnedPixelCanvas(int width, int height, const CanvasFace& face);
  const std::vector<uint32_t>& pixels() const { return pixels_; }

 private:
  std::vector<uint32_t> pixels_;
};

}  // namespace tv

#pragma once
// Showing a canvas image at a display scale: each canvas pixel becomes scale x scale device
// pixels, exact, without smoothing. The show window paints with it, the headless renderer's
// --scale draws with it, and the pointer goes the other way. Window coordinates are
// device-independent pixels; `dpr` is the window's device pixel ratio.
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>

#include "PixelCanvas.h"

#include <vector>

class QPainter;

namespace tv {

// Draws `canvasRect` of `canvas` with canvas pixel (0, 0) at the painter's origin.
void BlitCanvas(QPainter& painter, const QImage& canvas, const QRect& canvasRect, int scale, double dpr);

// The window area that shows `canvasRect` (rounded outwards).
QRect WindowRectOf(const QRect& canvasRect, int scale, double dpr);
// The canvas pixels that the window area `windowRect` shows (rounded outwards).
QRect CanvasRectOf(const QRect& windowRect, int scale, double dpr);
// The canvas pixel under a pointer at `windowPos`: device pixels divided by the scale, rounded down.
QPoint CanvasPointOf(const QPointF& windowPos, int scale, double dpr);

// The device pixels that show `canvasRegion` at a whole scale (each canvas pixel a scale x scale
// block from the origin).
QRegion EnlargedRegion(const QRegion& canvasRegion, int scale);

// The canvas enlarged `scale` times, as a window at ratio 1 shows it.
QImage EnlargedCanvas(const QImage& canvas, int scale);

// Writes `canvasRect` of `canvas` into `target` (both 32 bits a pixel; target in device pixels)
// enlarged `scale` times: canvas pixel (x, y) becomes the block of scale x scale pixels at
// (x * scale, y * scale), exact; blocks that the target's edge cuts are written in part, what lies
// beyond it not at all. Each canvas row is expanded once and its other scale - 1 rows are copies.
void EnlargeInto(QImage& target, const QImage& canvas, const QRect& canvasRect, int scale);

// Square tiles of a canvas marked as changed, row by row, and read back as a banded region.
class TileMarks {
 public:
  // None marked, on a canvas of `size` in tiles of `tile` pixels.
  void clear(QSize size, int tile);
  // The tiles of row y's pixels [x0, x1) (inside the canvas, x0 < x1).
  void mark(int y, int x0, int x1) {
    char* tiles = marked_.data() + static_cast<size_t>(y / tile_) * static_cast<size_t>(columns_);
    for (int t = x0 / tile_; t <= (x1 - 1) / tile_; ++t) tiles[t] = 1;
  }
  // The marked tiles, cut to the canvas: each tile row a band of its runs of tiles.
  QRegion region() const;

 private:
  std::vector<char> marked_;  // by tile row, then column
  QSize size_;
  int columns_ = 0, tile_ = 1;
};

// Keeps an image that the display reads (`target`, device pixels) equal to the canvas enlarged,
// writing only what changed. The canvas itself tells which spans of its rows changed
// (PixelCanvas::takeChangedRuns): those alone are enlarged again, in a busy show a few percent
// of the canvas. Told only a region (tiles drawn on, which hold mostly pixels that stayed as they
// were), the enlarger compares it with a copy of the canvas as it was last enlarged and enlarges
// again only the runs of pixels that differ.
class CanvasEnlarger {
 public:
  // The whole canvas, into a target that was made anew or holds something else.
  void enlargeAll(QImage& target, const QImage& canvas, int scale);
  // Enlarges the pixels of `runs` (canvas pixels, any order) as they are: every pixel of the
  // canvas that changed since the last call must lie in one, and the target must have kept its
  // contents. At another scale, or with a canvas of another size than last time, this is
  // enlargeAll(). Returns the tiles of kRunTile canvas pixels that the runs touch, cut to the
  // canvas (the whole canvas after an enlargeAll()): what the display needs to be sent. The tiles
  // are smaller than kChangeTile: on a 3840 x 2160 screen at scale 2 the server then copied a
  // third less of a busy show for about as many requests.
  QRegion enlargeRuns(QImage& target, const QImage& canvas, const std::vector<PixelRun>& runs, int scale);
  static constexpr int kRunTile = 8;
  // The pixels of `region` (canvas pixels) that changed since the last call, found by comparing.
  // The canvas must have kept its size and the target its contents since then, and the last call
  // must not have been enlargeRuns(), else this is enlargeAll(). Returns the part of `region` that
  // changed, in tiles of kChangeTile canvas pixels (the whole canvas after an enlargeAll()).
  QRegion enlargeChanged(QImage& target, const QImage& canvas, const QRegion& region, int scale);
  static constexpr int kChangeTile = 16;

 private:
  // Whether the target holds the canvas as last enlarged, at this scale.
  bool follows(const QImage& target, const QImage& canvas, int scale) const;

  QImage shown_;               // the canvas as last enlarged (its size and format in any case)
  bool shownCurrent_ = false;  // whether shown_ holds its pixels too
  int scale_ = 0;
  TileMarks tiles_;
};

// The pixels of `runs` (PixelCanvas::takeChangedRuns: row by row, top to bottom, each row's
// runs left to right), cut to a canvas of `size`, as a region: rows with the same runs one below
// the other are one band. What the display needs when the server enlarges the canvas itself:
// there a request costs far more than a rectangle of its clip, so the region is the runs
// themselves, not their tiles (on a 3840 x 2160 screen at scale 2 the server enlarged a third
// fewer pixels of a busy show, for a few times as many rectangles).
QRegion RegionOfRuns(const std::vector<PixelRun>& runs, QSize size);

}  // namespace tv

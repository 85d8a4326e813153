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

// Keeps an image that the display reads (`target`, device pixels) equal to the canvas enlarged,
// writing only what changed: the tiles that a tick marks changed hold mostly pixels that stayed as
// they were (black), so each changed tile is compared with the canvas as it was last enlarged and
// only the runs of pixels that differ are enlarged again.
class CanvasEnlarger {
 public:
  // The whole canvas, into a target that was made anew or holds something else.
  void enlargeAll(QImage& target, const QImage& canvas, int scale);
  // The pixels of `region` (canvas pixels) that changed since the last call. The canvas must have
  // kept its size and the target its contents since then, else this is enlargeAll(). Returns the
  // part of `region` that changed, in tiles of kChangeTile canvas pixels (the whole canvas after an
  // enlargeAll()): what the display needs to be sent.
  QRegion enlargeChanged(QImage& target, const QImage& canvas, const QRegion& region, int scale);
  static constexpr int kChangeTile = 16;

 private:
  QImage shown_;  // the canvas as last enlarged
  int scale_ = 0;
};

}  // namespace tv

#pragma once
// Showing a canvas image at a display scale: each canvas pixel becomes scale x scale device
// pixels, exact, without smoothing. The show window paints with it, the headless renderer's
// --scale draws with it, and the pointer goes the other way. Window coordinates are
// device-independent pixels; `dpr` is the window's device pixel ratio.
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>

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

// The canvas enlarged `scale` times through BlitCanvas, as a window at ratio 1 shows it.
QImage EnlargedCanvas(const QImage& canvas, int scale);

}  // namespace tv

#pragma once
// What the scaled show tests compare a window's picture with: the canvas enlarged exactly.
#include <QImage>

#include <cstdint>

namespace tv::test {

// The pixels of a window's picture that differ from the canvas enlarged `scale` times: each canvas
// pixel an exact scale x scale block from the window's origin, black beyond the canvas.
inline int64_t PixelsNotEnlarged(const QImage& window, const QImage& canvas, int scale) {
  int64_t wrong = 0;
  for (int y = 0; y < window.height(); ++y) {
    for (int x = 0; x < window.width(); ++x) {
      const int cx = x / scale, cy = y / scale;
      const QRgb expected = cx < canvas.width() && cy < canvas.height() ? canvas.pixel(cx, cy) : qRgb(0, 0, 0);
      wrong += (window.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF);
    }
  }
  return wrong;
}

}  // namespace tv::test

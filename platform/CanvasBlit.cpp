#include "CanvasBlit.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace tv {

void BlitCanvas(QPainter& painter, const QImage& canvas, const QRect& canvasRect, int scale, double dpr) {
  const QRect r = canvasRect & canvas.rect();
  if (r.isEmpty()) return;
  if (scale == 1 && dpr == 1.0) {
    painter.drawImage(r.topLeft(), canvas, r);
    return;
  }
  painter.save();
  // Nearest-pixel sampling: at a whole number of device pixels per canvas pixel every block is exact.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setWorldTransform(QTransform::fromScale(scale / dpr, scale / dpr), true);
  painter.drawImage(r.topLeft(), canvas, r);
  painter.restore();
}

QRect WindowRectOf(const QRect& canvasRect, int scale, double dpr) {
  if (canvasRect.isEmpty()) return {};
  const double f = scale / dpr;
  const int x0 = static_cast<int>(std::floor(canvasRect.left() * f));
  const int y0 = static_cast<int>(std::floor(canvasRect.top() * f));
  const int x1 = static_cast<int>(std::ceil((canvasRect.right() + 1) * f));
  const int y1 = static_cast<int>(std::ceil((canvasRect.bottom() + 1) * f));
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QRect CanvasRectOf(const QRect& windowRect, int scale, double dpr) {
  if (windowRect.isEmpty()) return {};
  const double f = dpr / scale;
  const int x0 = static_cast<int>(std::floor(windowRect.left() * f));
  const int y0 = static_cast<int>(std::floor(windowRect.top() * f));
  const int x1 = static_cast<int>(std::ceil((windowRect.right() + 1) * f));
  const int y1 = static_cast<int>(std::ceil((windowRect.bottom() + 1) * f));
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QPoint CanvasPointOf(const QPointF& windowPos, int scale, double dpr) {
  return {static_cast<int>(std::floor(windowPos.x() * dpr / scale)),
          static_cast<int>(std::floor(windowPos.y() * dpr / scale))};
}

QImage EnlargedCanvas(const QImage& canvas, int scale) {
  QImage out(canvas.size() * scale, QImage::Format_RGB32);
  out.fill(Qt::black);
  QPainter p(&out);
  BlitCanvas(p, canvas, canvas.rect(), scale, 1.0);
  p.end();
  return out;
}

}  // namespace tv

#include "CanvasBlit.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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
  EnlargeInto(out, canvas.depth() == 32 ? canvas : canvas.convertToFormat(QImage::Format_RGB32), canvas.rect(), scale);
  return out;
}

namespace {

template <int S>
void ExpandRow(const QRgb* src, int n, QRgb* dst) {
  for (int i = 0; i < n; ++i) {
    const QRgb v = src[i];
    for (int k = 0; k < S; ++k) dst[i * S + k] = v;
  }
}

void ExpandRow(const QRgb* src, int n, QRgb* dst, int scale) {
  switch (scale) {
    case 2: ExpandRow<2>(src, n, dst); return;
    case 3: ExpandRow<3>(src, n, dst); return;
    case 4: ExpandRow<4>(src, n, dst); return;
    default:
      for (int i = 0; i < n; ++i) std::fill_n(dst + i * scale, scale, src[i]);
  }
}

}  // namespace

void EnlargeInto(QImage& target, const QImage& canvas, const QRect& canvasRect, int scale) {
  if (scale < 1 || target.depth() != 32 || canvas.depth() != 32) return;
  // The canvas pixels whose blocks lie at least partly inside the target.
  const QRect reach(0, 0, (target.width() + scale - 1) / scale, (target.height() + scale - 1) / scale);
  const QRect r = canvasRect & canvas.rect() & reach;
  if (r.isEmpty()) return;
  const int x0 = r.left() * scale;
  const int width = std::min(r.width() * scale, target.width() - x0);
  const size_t rowBytes = static_cast<size_t>(width) * sizeof(QRgb);
  const bool whole = width == r.width() * scale;
  std::vector<QRgb> cut(whole ? 0 : static_cast<size_t>(r.width()) * static_cast<size_t>(scale));
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(canvas.constScanLine(y)) + r.left();
    const int ty0 = y * scale;
    const int rows = std::min(scale, target.height() - ty0);
    auto* first = reinterpret_cast<QRgb*>(target.scanLine(ty0)) + x0;
    if (whole) {
      ExpandRow(src, r.width(), first, scale);
    } else {
      ExpandRow(src, r.width(), cut.data(), scale);
      std::memcpy(first, cut.data(), rowBytes);
    }
    for (int k = 1; k < rows; ++k) std::memcpy(reinterpret_cast<QRgb*>(target.scanLine(ty0 + k)) + x0, first, rowBytes);
  }
}

void CanvasEnlarger::enlargeAll(QImage& target, const QImage& canvas, int scale) {
  EnlargeInto(target, canvas, canvas.rect(), scale);
  shown_ = canvas.copy();
  scale_ = scale;
}

void CanvasEnlarger::enlargeChanged(QImage& target, const QImage& canvas, const QRegion& region, int scale) {
  if (scale != scale_ || shown_.size() != canvas.size() || shown_.format() != canvas.format() || canvas.depth() != 32) {
    enlargeAll(target, canvas, scale);
    return;
  }
  for (const QRect& r0 : region) {
    const QRect r = r0 & canvas.rect();
    if (r.isEmpty()) continue;
    const int n = r.width();
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(canvas.constScanLine(y)) + r.left();
      auto* old = reinterpret_cast<QRgb*>(shown_.scanLine(y)) + r.left();
      for (int i = 0; i < n;) {
        while (i < n && src[i] == old[i]) ++i;
        if (i == n) break;
        int j = i + 1;
        while (j < n && src[j] != old[j]) ++j;
        EnlargeInto(target, canvas, QRect(r.left() + i, y, j - i, 1), scale);
        std::memcpy(old + i, src + i, static_cast<size_t>(j - i) * sizeof(QRgb));
        i = j;
      }
    }
  }
}

}  // namespace tv

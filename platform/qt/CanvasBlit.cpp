/*
 * Shows a canvas at a whole display scale, either through a QPainter or by writing enlarged pixels
 * straight into a 32-bit target image. The straight way expands each run of canvas pixels once and
 * copies that row down the rest of its blocks. CanvasEnlarger does this for changed pixels only
 * and marks the tiles they touch, which become the region to send. Its methods share a copy of the
 * canvas: enlargeAll fills it, enlargeChanged compares with it and updates it, and an incremental
 * enlargeRuns leaves it stale, so that the next enlargeChanged starts again with the whole canvas.
 */
#include "CanvasBlit.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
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
  // At scale 3 and ratio 1.5 the factor is 2, which the window's ratio turns into 3 device pixels.
  // It is combined with the painter's present transform, so an offset set by the caller still
  // holds.
  painter.setWorldTransform(QTransform::fromScale(scale / dpr, scale / dpr), true);
  painter.drawImage(r.topLeft(), canvas, r);
  painter.restore();
}

QRect WindowRectOf(const QRect& canvasRect, int scale, double dpr) {
  if (canvasRect.isEmpty()) return {};
  const double f = scale / dpr;
  const int x0 = static_cast<int>(std::floor(canvasRect.left() * f));
  const int y0 = static_cast<int>(std::floor(canvasRect.top() * f));
  // right() is the last column inside, so + 1 gives the outer edge. Canvas columns 1 to 3 at scale
  // 1 and ratio 2 span 0.5 to 2.0, which gives window columns 0 to 1.
  const int x1 = static_cast<int>(std::ceil((canvasRect.right() + 1) * f));
  const int y1 = static_cast<int>(std::ceil((canvasRect.bottom() + 1) * f));
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QRect CanvasRectOf(const QRect& windowRect, int scale, double dpr) {
  if (windowRect.isEmpty()) return {};
  // The inverse factor of WindowRectOf: window columns 3 to 4 at scale 2 and ratio 1 span 1.5 to
  // 2.5, so canvas columns 1 to 2 are needed.
  const double f = dpr / scale;
  const int x0 = static_cast<int>(std::floor(windowRect.left() * f));
  const int y0 = static_cast<int>(std::floor(windowRect.top() * f));
  const int x1 = static_cast<int>(std::ceil((windowRect.right() + 1) * f));
  const int y1 = static_cast<int>(std::ceil((windowRect.bottom() + 1) * f));
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

QPoint CanvasPointOf(const QPointF& windowPos, int scale, double dpr) {
  // floor, not a plain cast, which rounds towards zero: at scale 2 and ratio 1 a pointer at -1
  // gives column -1, not column 0.
  return {static_cast<int>(std::floor(windowPos.x() * dpr / scale)),
          static_cast<int>(std::floor(windowPos.y() * dpr / scale))};
}

QRegion EnlargedRegion(const QRegion& canvasRegion, int scale) {
  // Enlarging keeps the rectangles banded and apart: no region arithmetic needed.
  std::vector<QRect> rects;
  rects.reserve(static_cast<size_t>(canvasRegion.rectCount()));
  // Position and size are scaled, not the corners: right() is left + width - 1 and would come out
  // too small.
  for (const QRect& r : canvasRegion) rects.emplace_back(r.topLeft() * scale, r.size() * scale);
  QRegion out;
  out.setRects(rects.data(), static_cast<int>(rects.size()));
  return out;
}

QImage EnlargedCanvas(const QImage& canvas, int scale) {
  QImage out(canvas.size() * scale, QImage::Format_RGB32);
  // EnlargeInto ignores a canvas that is not 32 bits deep, hence the conversion. The full
  // rectangle writes every pixel of `out`, whose memory starts uninitialised.
  EnlargeInto(out, canvas.depth() == 32 ? canvas : canvas.convertToFormat(QImage::Format_RGB32), canvas.rect(), scale);
  return out;
}

namespace {

// With the scale fixed at compile time the inner loop has a constant length and can be unrolled.
template <int S>
void ExpandRow(const QRgb* src, int n, QRgb* dst) {
  for (int i = 0; i < n; ++i) {
    const QRgb v = src[i];
    for (int k = 0; k < S; ++k) dst[i * S + k] = v;
  }
}

void ExpandRow(const QRgb* src, int n, QRgb* dst, int scale) {
  switch (scale) {
    case 1: std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(QRgb)); return;
    case 2: ExpandRow<2>(src, n, dst); return;
    case 3: ExpandRow<3>(src, n, dst); return;
    case 4: ExpandRow<4>(src, n, dst); return;
    default:
      for (int i = 0; i < n; ++i) std::fill_n(dst + i * scale, scale, src[i]);
  }
}

// The target's pixels, taken once (QImage::scanLine would check for sharing on every row).
struct Pixels {
  // bits() detaches an image that shares its pixels, so writes reach this image alone. The pointer
  // is borrowed and holds only while the image keeps its buffer.
  explicit Pixels(QImage& image)
      : bits(image.bits()), bytesPerLine(image.bytesPerLine()), width(image.width()), height(image.height()) {}
  QRgb* row(int y) const { return reinterpret_cast<QRgb*>(bits + bytesPerLine * y); }
  uchar* bits;
  qsizetype bytesPerLine;
  int width, height;
};

// A row's copy of the one above: most are a few dozen pixels, copied inline in fixed-size chunks
// rather than through a library call.
inline void CopyPixels(QRgb* d, const QRgb* s, int n) {
  if (n >= 64) {
    std::memcpy(d, s, static_cast<size_t>(n) * sizeof(QRgb));
    return;
  }
  int k = 0;
  for (; k + 4 <= n; k += 4) std::memcpy(d + k, s + k, 4 * sizeof(QRgb));
  for (; k < n; ++k) d[k] = s[k];
}

// Canvas pixels src[0, n) of canvas row y, from canvas column x, as blocks of the target; blocks
// that the target's right or bottom edge cuts are written in part.
void EnlargeRun(const Pixels& target, const QRgb* src, int x, int y, int n, int scale) {
  const int x0 = x * scale, y0 = y * scale;
  // Callers cut runs to the canvas first, so x and y are not negative here.
  if (n <= 0 || x0 >= target.width || y0 >= target.height) return;
  const int width = std::min(n * scale, target.width - x0);  // device pixels of a row
  // At scale 3 in a target 10 wide, a run of 3 from column 2 starts at 6 and has 4 pixels of room:
  // one whole block and one pixel of the next.
  const int whole = width / scale;                            // blocks not cut
  QRgb* first = target.row(y0) + x0;
  ExpandRow(src, whole, first, scale);
  // Fills the cut block's part. When no block is cut the range is empty, and the test keeps src[n]
  // from being read.
  std::fill(first + whole * scale, first + width, whole < n ? src[whole] : 0);
  const int rows = std::min(scale, target.height - y0);
  for (int k = 1; k < rows; ++k) CopyPixels(target.row(y0 + k) + x0, first, width);
}

// Whether src[i, i + 4) equals old[i, i + 4): four pixels in two comparisons.
inline bool SameFour(const QRgb* src, const QRgb* old) {
  // memcpy into integers avoids alignment and aliasing trouble; XOR leaves zero only where the
  // bits agree.
  uint64_t a[2], b[2];
  std::memcpy(a, src, sizeof a);
  std::memcpy(b, old, sizeof b);
  return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
}

}  // namespace

void EnlargeInto(QImage& target, const QImage& canvas, const QRect& canvasRect, int scale) {
  if (scale < 1 || target.depth() != 32 || canvas.depth() != 32) return;
  const QRect r = canvasRect & canvas.rect();
  if (r.isEmpty()) return;
  const Pixels pixels(target);
  for (int y = r.top(); y <= r.bottom(); ++y) {
    EnlargeRun(pixels, reinterpret_cast<const QRgb*>(canvas.constScanLine(y)) + r.left(), r.left(), y, r.width(), scale);
  }
}

void CanvasEnlarger::enlargeAll(QImage& target, const QImage& canvas, int scale) {
  EnlargeInto(target, canvas, canvas.rect(), scale);
  // A deep copy, since a plain assignment would share the pixels and make the next drawing on the
  // canvas detach.
  shown_ = canvas.copy();
  shownCurrent_ = true;
  scale_ = scale;
}

bool CanvasEnlarger::follows(const QImage& target, const QImage& canvas, int scale) const {
  // Only scale, size, format and depth are checked; that the target kept its contents is up to the
  // caller. Before the first enlargeAll shown_ is null, so no real canvas matches.
  return scale == scale_ && shown_.size() == canvas.size() && shown_.format() == canvas.format() && canvas.depth() == 32 &&
         target.depth() == 32;
}

void TileMarks::clear(QSize size, int tile) {
  tile_ = tile;
  size_ = size;
  // Rounded up so that a cut tile at the edge counts: 20 pixels in tiles of 8 make 3 columns.
  columns_ = (size.width() + tile - 1) / tile;
  marked_.assign(static_cast<size_t>(columns_) * static_cast<size_t>((size.height() + tile - 1) / tile), 0);
}

QRegion TileMarks::region() const {
  const int width = size_.width(), height = size_.height();
  std::vector<QRect> changed;
  for (int top = 0, ty = 0; top < height; top += tile_, ++ty) {
    const char* tiles = marked_.data() + static_cast<size_t>(ty) * static_cast<size_t>(columns_);
    const int bottom = std::min(top + tile_, height) - 1;
    for (int t = 0; t < columns_; ++t) {
      if (!tiles[t]) continue;
      int u = t;
      while (u + 1 < columns_ && tiles[u + 1]) ++u;
      // Marked neighbours become one rectangle, as setRects wants no touching ones in a band. On a
      // canvas 20 wide, tiles 1 and 2 of 8 pixels give columns 8 to 19.
      changed.emplace_back(QPoint(t * tile_, top), QPoint(std::min((u + 1) * tile_, width) - 1, bottom));
      t = u;
    }
  }
  QRegion out;
  if (!changed.empty()) out.setRects(changed.data(), static_cast<int>(changed.size()));
  return out;
}

namespace {

// Calls f(y, x0, x1) for each run cut to a canvas of `size`, skipping what lies outside it.
template <typename F>
void ForRunsInside(const std::vector<PixelRun>& runs, QSize size, F&& f) {
  for (const PixelRun& run : runs) {
    if (run.y < 0 || run.y >= size.height()) continue;
    // A negative width counts as none; a run at -3 of width 5 leaves [0, 2).
    const int x0 = std::max(run.x, 0), x1 = std::min(run.x + std::max(run.w, 0), size.width());
    if (x0 < x1) f(run.y, x0, x1);
  }
}

}  // namespace

QRegion RegionOfRuns(const std::vector<PixelRun>& runs, QSize size) {
  // The runs come row by row, left to right: each row's spans (neighbours joined) are a band, and
  // a row with the same spans as the band just above it makes that band taller.
  std::vector<QRect> rects;
  std::vector<std::pair<int, int>> band, row;  // spans [x0, x1)
  int bandTop = 0, bandBottom = 0, y = -1;     // the band's rows [bandTop, bandBottom)
  const auto closeBand = [&] {
    for (const auto& [x0, x1] : band) rects.emplace_back(x0, bandTop, x1 - x0, bandBottom - bandTop);
  };
  const auto closeRow = [&] {
    if (y < 0) return;
    // Only a row directly below with equal spans extends the band: rows 4 and 5, both [2, 6), give
    // one rectangle 4 wide and 2 high.
    if (bandBottom == y && row == band) {
      ++bandBottom;
    } else {
      closeBand();
      // After the swap `row` holds the old band, already written out, and is cleared below.
      band.swap(row);
      bandTop = y, bandBottom = y + 1;
    }
    row.clear();
  };
  ForRunsInside(runs, size, [&](int ry, int x0, int x1) {
    if (ry != y) {
      closeRow();
      y = ry;
    }
    // Touching or overlapping runs join: [2, 5) and [5, 8) become [2, 8). The maximum covers a run
    // lying within the one before.
    if (!row.empty() && row.back().second >= x0) {
      row.back().second = std::max(row.back().second, x1);
    } else {
      row.emplace_back(x0, x1);
    }
  });
  // The last row is still open here, and must enter the band before the band is written out.
  closeRow();
  closeBand();
  QRegion out;
  if (!rects.empty()) out.setRects(rects.data(), static_cast<int>(rects.size()));
  return out;
}

QRegion CanvasEnlarger::enlargeRuns(QImage& target, const QImage& canvas, const std::vector<PixelRun>& runs, int scale) {
  if (!follows(target, canvas, scale)) {
    enlargeAll(target, canvas, scale);
    return QRegion(canvas.rect());
  }
  shownCurrent_ = false;  // the copy is not kept up to date here
  // Must come before any mark(), which relies on the tile size and array set here.
  tiles_.clear(canvas.size(), kRunTile);
  const Pixels pixels(target);
  ForRunsInside(runs, canvas.size(), [&](int y, int x0, int x1) {
    EnlargeRun(pixels, reinterpret_cast<const QRgb*>(canvas.constScanLine(y)) + x0, x0, y, x1 - x0, scale);
    tiles_.mark(y, x0, x1);
  });
  return tiles_.region();
}

QRegion CanvasEnlarger::enlargeChanged(QImage& target, const QImage& canvas, const QRegion& region, int scale) {
  if (!follows(target, canvas, scale) || !shownCurrent_) {
    enlargeAll(target, canvas, scale);
    return QRegion(canvas.rect());
  }
  tiles_.clear(canvas.size(), kChangeTile);
  const Pixels pixels(target);
  const Pixels shown(shown_);
  bool any = false;
  for (const QRect& r0 : region) {
    const QRect r = r0 & canvas.rect();
    if (r.isEmpty()) continue;
    const int n = r.width();
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(canvas.constScanLine(y)) + r.left();
      QRgb* old = shown.row(y) + r.left();
      // Settles an unchanged row with one comparison.
      if (std::memcmp(src, old, static_cast<size_t>(n) * sizeof(QRgb)) == 0) continue;
      // Skips equal pixels by fours, then singly, then takes the differing ones up to j. If only
      // pixels 5 and 6 of 10 changed, i stops at 4, then 5, and j at 7.
      for (int i = 0; i < n;) {
        while (i + 4 <= n && SameFour(src + i, old + i)) i += 4;
        while (i < n && src[i] == old[i]) ++i;
        if (i == n) break;
        int j = i + 1;
        while (j < n && src[j] != old[j]) ++j;
        EnlargeRun(pixels, src + i, r.left() + i, y, j - i, scale);
        // Keeps shown_ in step, so these pixels count as unchanged next time or in an overlapping
        // rectangle.
        std::memcpy(old + i, src + i, static_cast<size_t>(j - i) * sizeof(QRgb));
        tiles_.mark(y, r.left() + i, r.left() + j);
        any = true;
        i = j;
      }
    }
  }
  // Tiles can reach beyond what was asked for, so they are cut to `region`.
  return any ? tiles_.region() & region : QRegion();
}

}  // namespace tv

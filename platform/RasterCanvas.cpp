#include "RasterCanvas.h"

#include "SjisQt.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tv {

QString GlyphText(Glyph g) {
  switch (g) {
    case Glyph::Dot: return QStringLiteral("●");
    case Glyph::Star: return QStringLiteral("★");
    case Glyph::HollowStar: return QStringLiteral("☆");
    case Glyph::Asterisk: return QStringLiteral("*");
  }
  return {};
}

namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// x * a / 255 as QPainter's raster engine rounds it when it blends glyph coverage.
inline uint32_t ByteMul(uint32_t x, uint32_t a) {
  const uint32_t t = x * a;
  return (t + (t >> 8) + 0x80) >> 8;
}

inline QRgb Blend(Rgb c, uint32_t a, QRgb dst) {
  const uint32_t na = 255 - a;
  return qRgb(static_cast<int>(ByteMul(c.r, a) + ByteMul(qRed(dst), na)),
              static_cast<int>(ByteMul(c.g, a) + ByteMul(qGreen(dst), na)),
              static_cast<int>(ByteMul(c.b, a) + ByteMul(qBlue(dst), na)));
}

constexpr size_t kTintSlots = 64;  // tinted copies kept per glyph (direct-mapped by colour)

// Points this far out are off every image; beyond them a glyph or text is not drawn at all and
// nothing is added to a coordinate that could overflow.
constexpr int kFar = 1 << 26;
bool Far(int x, int y) { return x < -kFar || x > kFar || y < -kFar || y > kFar; }

}  // namespace

// Per font: the geometry and coverage of the four glyph cells, and tinted copies of each cell.
class GlyphCellCache {
 public:
  struct Spill {  // an ink pixel outside the cell, blended over what lies there
    int dx, dy;
    uint8_t a;
  };
  struct Tinted {
    uint32_t key = 0xFFFFFFFFu;  // 0x00RRGGBB, or none
    std::vector<QRgb> pixels;    // width * height, the cell as drawn over black
  };
  struct Cell {
    int width = 0;
    std::vector<uint8_t> cover;  // width * height coverage, 0..255
    std::vector<Spill> spill;
    QRect box;                   // cell and ink, relative to the cell's top-left
    std::array<Tinted, kTintSlots> tinted;
  };

  explicit GlyphCellCache(const QFont& font) {
    const QFontMetrics fm(font);
    ascent = fm.ascent();
    height = fm.height();
    for (size_t i = 0; i < 4; ++i) build(font, static_cast<Glyph>(i), cells[i]);
  }

  // The cell's pixels in colour c over a black background.
  const QRgb* tinted(Glyph g, Rgb c) {
    Cell& cell = cells[static_cast<size_t>(g)];
    const uint32_t key = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    Tinted& t = cell.tinted[(key * 2654435761u) >> 26];
    if (t.key != key) {
      t.key = key;
      t.pixels.resize(cell.cover.size());
      for (size_t i = 0; i < cell.cover.size(); ++i) {
        const uint32_t a = cell.cover[i];
        // Over black the background term of the blend is 0.
        t.pixels[i] = a == 0 ? qRgb(0, 0, 0)
                             : qRgb(static_cast<int>(ByteMul(c.r, a)), static_cast<int>(ByteMul(c.g, a)),
                                    static_cast<int>(ByteMul(c.b, a)));
      }
    }
    return t.pixels.data();
  }

  int ascent = 0, height = 0;
  bool fast = true;  // coverage is the same in every channel (grey antialiasing or none)
  std::array<Cell, 4> cells;

 private:
  void build(const QFont& font, Glyph g, Cell& cell) {
    const QFontMetrics fm(font);
    cell.width = fm.horizontalAdvance(GlyphText(g));
    const int pad = height + 2;  // room for ink that reaches past the cell
    QImage probe(cell.width + 2 * pad, height + 2 * pad, QImage::Format_RGB32);
    probe.fill(Qt::black);
    {
      QPainter p(&probe);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(pad, pad + ascent, GlyphText(g));
    }
    cell.cover.assign(static_cast<size_t>(cell.width) * static_cast<size_t>(height), 0);
    cell.box = QRect(0, 0, cell.width, height);
    for (int py = 0; py < probe.height(); ++py) {
      const auto* row = reinterpret_cast<const QRgb*>(probe.constScanLine(py));
      for (int px = 0; px < probe.width(); ++px) {
        const QRgb v = row[px];
        if (qRed(v) != qGreen(v) || qGreen(v) != qBlue(v)) fast = false;
        const auto a = static_cast<uint8_t>(qGreen(v));
        if (a == 0) continue;
        const int dx = px - pad, dy = py - pad;
        if (dx >= 0 && dy >= 0 && dx < cell.width && dy < height) {
          cell.cover[static_cast<size_t>(dy * cell.width + dx)] = a;
        } else {
          cell.spill.push_back({dx, dy, a});
          cell.box |= QRect(dx, dy, 1, 1);
        }
      }
    }
  }
};

RasterCanvas::RasterCanvas(QSize size, const QFont& font)
    : image_(size, QImage::Format_RGB32), font_(font), cells_(std::make_unique<GlyphCellCache>(font)) {
  image_.fill(Qt::black);
  resetTiles();
}

RasterCanvas::~RasterCanvas() = default;

void RasterCanvas::setFont(const QFont& font) {
  font_ = font;
  cells_ = std::make_unique<GlyphCellCache>(font);
}

bool RasterCanvas::hasFastGlyphs() const { return cells_->fast; }

QRect RasterCanvas::glyphCell(int x, int y, Glyph g) const {
  return QRect(x, y, cells_->cells[static_cast<size_t>(g)].width, cells_->height);
}

void RasterCanvas::resize(QSize size) {
  if (size == image_.size()) return;
  QImage next(size, QImage::Format_RGB32);
  next.fill(Qt::black);
  {
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
  resetTiles();
  markAllDirty();
}

bool RasterCanvas::moveImageInto(QImage target) {
  if (target.size() != image_.size() || target.format() != QImage::Format_RGB32) return false;
  const size_t rowBytes = static_cast<size_t>(image_.width()) * sizeof(QRgb);
  for (int y = 0; y < image_.height(); ++y) std::memcpy(target.scanLine(y), image_.constScanLine(y), rowBytes);
  image_ = std::move(target);
  return true;
}

void RasterCanvas::resetTiles() {
  const int columns = (image_.width() + kDirtyTile - 1) / kDirtyTile;
  tileRows_ = (image_.height() + kDirtyTile - 1) / kDirtyTile;
  tileWords_ = static_cast<size_t>((columns + 63) / 64);
  tiles_.assign(tileWords_ * static_cast<size_t>(tileRows_), 0);
  tileWidth_ = image_.width(), tileHeight_ = image_.height();
}

void RasterCanvas::markAllDirty() { markDirty(0, 0, image_.width(), image_.height()); }

void RasterCanvas::markWideBox(unsigned tx0, unsigned ty0, unsigned tx1, unsigned ty1) {
  const unsigned w0 = tx0 / 64, w1 = tx1 / 64;
  uint64_t* row = tiles_.data() + ty0 * tileWords_;
  for (unsigned ty = ty0; ty <= ty1; ++ty, row += tileWords_) {
    for (unsigned w = w0; w <= w1; ++w) {
      const unsigned lo = w == w0 ? tx0 % 64 : 0, hi = w == w1 ? tx1 % 64 : 63;
      row[w] |= (~uint64_t{0} >> (63 - hi)) & (~uint64_t{0} << lo);
    }
  }
}

QRegion RasterCanvas::takeDirtyRegion() {
  const int w = image_.width(), h = image_.height();
  std::vector<QRect> rects;                    // y-x banded, as QRegion keeps its rectangles
  std::vector<std::pair<int, int>> runs, band;  // tile columns [first, last] of a row / of the band
  int bandTop = 0;                              // tile row where the band began
  const auto emitBand = [&](int rowEnd) {
    const int top = bandTop * kDirtyTile, bottom = std::min(rowEnd * kDirtyTile, h);
    for (const auto& [first, last] : band) {
      const int left = first * kDirtyTile;
      rects.emplace_back(left, top, std::min((last + 1) * kDirtyTile, w) - left, bottom - top);
    }
  };
  for (int ty = 0; ty < tileRows_; ++ty) {
    runs.clear();
    uint64_t* row = tiles_.data() + static_cast<size_t>(ty) * tileWords_;
    int first = -1, last = -2;
    for (size_t wi = 0; wi < tileWords_; ++wi) {
      uint64_t v = row[wi];
      row[wi] = 0;
      while (v != 0) {
        const int lo = std::countr_zero(v);
        const uint64_t ones = v >> lo;
        const int len = ~ones == 0 ? 64 - lo : std::countr_zero(~ones);
        const int a = static_cast<int>(wi) * 64 + lo;
        if (a == last + 1) {
          last = a + len - 1;  // a run that goes on from the previous word
        } else {
          if (first >= 0) runs.emplace_back(first, last);
          first = a, last = a + len - 1;
        }
        v = lo + len >= 64 ? 0 : v & ~(((uint64_t{1} << len) - 1) << lo);
      }
    }
    if (first >= 0) runs.emplace_back(first, last);
    if (runs != band) {
      emitBand(ty);
      band.swap(runs);
      bandTop = ty;
    }
  }
  emitBand(tileRows_);
  if (rects.size() > static_cast<size_t>(kMaxDirtyRects)) {
    // Each band from its first tile to its last, bands of the same extent joined.
    std::vector<QRect> spans;
    for (const QRect& r : rects) {
      if (!spans.empty() && spans.back().top() == r.top()) {
        spans.back().setRight(r.right());
      } else {
        spans.push_back(r);
      }
    }
    rects.clear();
    for (const QRect& r : spans) {
      if (!rects.empty() && rects.back().left() == r.left() && rects.back().right() == r.right() &&
          rects.back().bottom() + 1 == r.top()) {
        rects.back().setBottom(r.bottom());
      } else {
        rects.push_back(r);
      }
    }
  }
  QRegion region;
  if (!rects.empty()) region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

void RasterCanvas::glyphOut(int x, int y, Glyph g) {
  if (Far(x, y)) return;
  if (!cells_->fast) {
    glyphOutTextPath(x, y, g);
    return;
  }
  GlyphCellCache::Cell& cell = cells_->cells[static_cast<size_t>(g)];
  const int w = image_.width(), h = image_.height();
  const QRect box = cell.box.translated(x, y);
  if (box.right() < 0 || box.bottom() < 0 || box.left() >= w || box.top() >= h) return;

  const int cw = cell.width, ch = cells_->height;
  const int x0 = std::max(x, 0), x1 = std::min(x + cw, w);
  const int y0 = std::max(y, 0), y1 = std::min(y + ch, h);
  uchar* bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  if (x0 < x1 && y0 < y1) {
    const QRgb* src = cells_->tinted(g, fontColor_);
    const int n = x1 - x0;
    for (int row = y0; row < y1; ++row) {
      QRgb* d = reinterpret_cast<QRgb*>(bits + row * stride) + x0;
      const QRgb* s = src + (row - y) * cw + (x0 - x);
      // Cells are a dozen pixels wide: fixed-size chunks stay inline instead of a library call.
      int k = 0;
      for (; k + 4 <= n; k += 4) std::memcpy(d + k, s + k, 4 * sizeof(QRgb));
      for (; k < n; ++k) d[k] = s[k];
    }
  }
  for (const GlyphCellCache::Spill& s : cell.spill) {
    const int px = x + s.dx, py = y + s.dy;
    if (px < 0 || py < 0 || px >= w || py >= h) continue;
    QRgb& dst = reinterpret_cast<QRgb*>(bits + py * stride)[px];
    dst = s.a == 255 ? qRgb(fontColor_.r, fontColor_.g, fontColor_.b) : Blend(fontColor_, s.a, dst);
  }
  if (cell.spill.empty()) {
    // The box is the cell, already clipped above (and inside the tile layout unless an image of
    // another size was put in through image()).
    if (x0 < x1 && y0 < y1 && x1 <= tileWidth_ && y1 <= tileHeight_) markInside(x0, y0, x1, y1);
  } else {
    markDirty(x + cell.box.left(), y + cell.box.top(), x + cell.box.right() + 1, y + cell.box.bottom() + 1);
  }
}

void RasterCanvas::glyphOutTextPath(int x, int y, Glyph g) {
  if (Far(x, y)) return;
  const GlyphCellCache::Cell& cell = cells_->cells[static_cast<size_t>(g)];
  if (!cell.box.translated(x, y).intersects(image_.rect())) return;
  const QRect box = glyphCell(x, y, g);
  QPainter p(&image_);
  p.setFont(font_);
  p.fillRect(box, Qt::black);
  p.setPen(ToQColor(fontColor_));
  p.drawText(x, y + cells_->ascent, GlyphText(g));
  markDirty(cell.box.translated(x, y));
}

void RasterCanvas::textOut(int x, int y, const std::string& sjis) {
  if (Far(x, y)) return;
  const QString text = QStringFromSjis(sjis);
  QFontMetrics fm(font_);
  const QRect box(x, y, fm.horizontalAdvance(text), fm.height());
  QPainter p(&image_);
  p.setFont(font_);
  p.fillRect(box, Qt::black);
  p.setPen(ToQColor(fontColor_));
  p.drawText(x, y + fm.ascent(), text);
  markDirty(box.united(fm.boundingRect(text).translated(x, y + fm.ascent())));
}

namespace {

// Clips the segment to the rectangle [lo, hi] in both axes (Liang-Barsky); false when it misses.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double loX, double loY, double hiX, double hiY) {
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - loX, hiX - x0, y0 - loY, hiY - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy, nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
  x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
  return true;
}

}  // namespace

void RasterCanvas::lineTo(int x1, int y1) {
  int64_t x = penX_, y = penY_, ex = x1, ey = y1;
  penX_ = x1;
  penY_ = y1;
  const int w = image_.width(), h = image_.height();
  // Wholly beside the image: nothing to draw.
  if ((x < 0 && ex < 0) || (y < 0 && ey < 0) || (x >= w && ex >= w) || (y >= h && ey >= h)) return;
  // The bursts' lines are a few hundred pixels long; one between far-apart points (bad data) is
  // cut to the image first, so its walk stays short. Its end point is then inside and drawn.
  bool cut = false;
  if (std::max(std::abs(ex - x), std::abs(ey - y)) > 4 * int64_t{std::max(w, h)} + 1024) {
    double fx0 = static_cast<double>(x), fy0 = static_cast<double>(y);
    double fx1 = static_cast<double>(ex), fy1 = static_cast<double>(ey);
    if (!ClipSegment(fx0, fy0, fx1, fy1, -1, -1, w, h)) return;
    x = std::llround(fx0), y = std::llround(fy0), ex = std::llround(fx1), ey = std::llround(fy1);
    cut = true;
  }
  // Bresenham from the pen position to (ex, ey), the end point left out.
  const int64_t dx = std::abs(ex - x), dy = -std::abs(ey - y);
  const int64_t sx = x < ex ? 1 : -1, sy = y < ey ? 1 : -1;
  int64_t err = dx + dy;
  const QRgb color = qRgb(penColor_.r, penColor_.g, penColor_.b);
  uchar* bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  auto plot = [&](int64_t px, int64_t py) {
    if (px < 0 || py < 0 || px >= w || py >= h) return;
    reinterpret_cast<QRgb*>(bits + py * stride)[px] = color;
    markPixel(static_cast<int>(px), static_cast<int>(py));
  };
  while (x != ex || y != ey) {
    plot(x, y);
    const int64_t e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
  if (cut) plot(ex, ey);
}

namespace {

// The painter's target as an image the rows can be copied into, with the offset of the painter's
// origin on it; null when it is not one (another device, a scaled or turned painter).
QImage* RowTarget(QPainter& painter, QPoint& offset) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) return nullptr;
  // A shared image would be copied by the first write, away from what the painter shows.
  if (!image->isDetached() || image->devicePixelRatio() != 1.0) return nullptr;
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy())) return nullptr;
  offset = QPoint(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  return image;
}

}  // namespace

void PaintCanvasRegion(QPainter& painter, const QImage& canvas, const QRegion& region) {
  QPoint offset;
  if (QImage* target = RowTarget(painter, offset); target && canvas.format() == QImage::Format_RGB32) {
    // RGB32 pixels are 0xffRRGGBB, which is also what they are as (premultiplied) ARGB32.
    const QRect reachable = canvas.rect() & target->rect().translated(-offset);
    uchar* bits = target->bits();
    const qsizetype stride = target->bytesPerLine();
    for (const QRect& rect : region) {
      const QRect r = rect & reachable;
      if (r.isEmpty()) continue;
      const auto bytes = static_cast<size_t>(r.width()) * sizeof(QRgb);
      for (int y = r.top(); y <= r.bottom(); ++y) {
        std::memcpy(bits + (y + offset.y()) * stride + (r.left() + offset.x()) * qsizetype{sizeof(QRgb)},
                    canvas.constScanLine(y) + r.left() * qsizetype{sizeof(QRgb)}, bytes);
      }
    }
    return;
  }
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& rect : region) {
    const QRect r = rect & canvas.rect();
    if (!r.isEmpty()) painter.drawImage(r.topLeft(), canvas, r);
  }
  painter.restore();
}

}  // namespace tv

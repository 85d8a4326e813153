#include "RasterCanvas.h"

#include "SjisText.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstdlib>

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

// Cell geometry per glyph for the current font.
class GlyphCellCache {
 public:
  explicit GlyphCellCache(const QFont& font) {
    QFontMetrics fm(font);
    ascent = fm.ascent();
    height = fm.height();
    for (int i = 0; i < 4; ++i) width[static_cast<size_t>(i)] = fm.horizontalAdvance(GlyphText(static_cast<Glyph>(i)));
  }
  int ascent = 0, height = 0;
  std::array<int, 4> width{};
};

namespace {
QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

RasterCanvas::RasterCanvas(QSize size, const QFont& font)
    : image_(size, QImage::Format_RGB32), font_(font), cells_(std::make_unique<GlyphCellCache>(font)) {
  image_.fill(Qt::black);
}

RasterCanvas::~RasterCanvas() = default;

void RasterCanvas::setFont(const QFont& font) {
  font_ = font;
  cells_ = std::make_unique<GlyphCellCache>(font);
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
  markDirty(image_.rect());
}

QRect RasterCanvas::takeDirty() {
  QRect r = dirty_ & image_.rect();
  dirty_ = QRect();
  return r;
}

void RasterCanvas::glyphOut(int x, int y, Glyph g) { glyphOutTextPath(x, y, g); }

void RasterCanvas::glyphOutTextPath(int x, int y, Glyph g) {
  const QRect cell(x, y, cells_->width[static_cast<size_t>(g)], cells_->height);
  if (!cell.intersects(image_.rect())) return;
  QPainter p(&image_);
  p.setFont(font_);
  p.fillRect(cell, Qt::black);
  p.setPen(ToQColor(fontColor_));
  p.drawText(x, y + cells_->ascent, GlyphText(g));
  markDirty(cell);
}

void RasterCanvas::textOut(int x, int y, const std::string& sjis) {
  const QString text = QString::fromStdU16String(SjisToUtf16(sjis));
  QFontMetrics fm(font_);
  const QRect box(x, y, fm.horizontalAdvance(text), fm.height());
  QPainter p(&image_);
  p.setFont(font_);
  p.fillRect(box, Qt::black);
  p.setPen(ToQColor(fontColor_));
  p.drawText(x, y + fm.ascent(), text);
  markDirty(box);
}

void RasterCanvas::lineTo(int x1, int y1) {
  // Bresenham from the pen position to (x1, y1), the end point left out.
  int x = penX_, y = penY_;
  const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
  const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
  int err = dx + dy;
  const QRgb color = qRgb(penColor_.r, penColor_.g, penColor_.b);
  const int w = image_.width(), h = image_.height();
  int minX = x, maxX = x, minY = y, maxY = y;
  while (x != x1 || y != y1) {
    if (x >= 0 && y >= 0 && x < w && y < h) reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = color;
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
  penX_ = x1;
  penY_ = y1;
  markDirty(QRect(QPoint(minX, minY), QPoint(maxX, maxY)));
}

}  // namespace tv

/*
 * Draws the show into an RGB32 QImage through PixelCanvas, with a QPainter-based face supplying
 * glyphs and texts. pixels_ writes to raw memory, so whatever replaces image_ must call sync() to
 * attach it to the new bits. takeDirtyRegion() turns the tiles touched into a QRegion, and
 * PaintCanvasRegion() brings such a region to the screen's painter, by plain row copies where the
 * target allows it.
 */
#include "RasterCanvas.h"

#include "SjisQt.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <cstring>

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

QRect ToQRect(const PixelRect& r) { return QRect(r.x, r.y, r.w, r.h); }
PixelRect ToPixelRect(const QRect& r) { return PixelRect{r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

QtCanvasFace::QtCanvasFace(const QFont& font) : font_(font) {
  const QFontMetrics fm(font_);
  ascent_ = fm.ascent();
  height_ = fm.height();
}

GlyphProbe QtCanvasFace::probeGlyph(Glyph g) const {
  const QFontMetrics fm(font_);
  GlyphProbe probe;
  probe.cellWidth = fm.horizontalAdvance(GlyphText(g));
  probe.pad = height_ + 2;  // room for ink that reaches past the cell
  // Padded on all four sides: a cell 16 wide and 16 high has a pad of 18 and gives a 52 x 52
  // image. White on black makes each channel's value the ink's coverage, 0 to 255.
  QImage image(probe.cellWidth + 2 * probe.pad, height_ + 2 * probe.pad, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    p.setFont(font_);
    p.setPen(Qt::white);
    p.drawText(probe.pad, probe.pad + ascent_, GlyphText(g));
  }
  probe.pixels.reserve(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    probe.pixels.insert(probe.pixels.end(), row, row + image.width());
  }
  return probe;
}

PixelRect QtCanvasFace::drawText(const PixelBuffer& buffer, int x, int y, const std::string& sjis, Rgb color) const {
  const QString text = QStringFromSjis(sjis);
  const QFontMetrics fm(font_);
  const QRect box(x, y, fm.horizontalAdvance(text), fm.height());
  // Wraps the caller's memory without a copy, so the painting lands in the buffer itself. The
  // buffer's stride counts pixels and QImage wants bytes, hence the factor 4.
  QImage target(reinterpret_cast<uchar*>(buffer.bits), buffer.width, buffer.height,
                static_cast<qsizetype>(buffer.stride * 4), QImage::Format_RGB32);
  if (!target.isNull()) {
    QPainter p(&target);
    p.setFont(font_);
    p.fillRect(box, Qt::black);
    p.setPen(ToQColor(color));
    p.drawText(x, y + fm.ascent(), text);
  }
  // Ink can reach past the advance box, as with a slanted last letter, so the area reported is the
  // box joined with the ink's bounds at the baseline.
  return ToPixelRect(box.united(fm.boundingRect(text).translated(x, y + fm.ascent())));
}

RasterCanvas::RasterCanvas(QSize size, const QFont& font)
    : image_(size, QImage::Format_RGB32), face_(std::make_unique<QtCanvasFace>(font)), pixels_(*face_) {
  image_.fill(Qt::black);
  sync().layoutTiles();
}

RasterCanvas::~RasterCanvas() = default;

void RasterCanvas::setFont(const QFont& font) {
  auto next = std::make_unique<QtCanvasFace>(font);
  // Switched over before the move below destroys the old face, so pixels_ is not left with a
  // deleted one.
  pixels_.setFace(*next);
  face_ = std::move(next);
}

QRect RasterCanvas::glyphCell(int x, int y, Glyph g) const { return ToQRect(pixels_.glyphCell(x, y, g)); }

void RasterCanvas::resize(QSize size) {
  if (size == image_.size()) return;
  QImage next(size, QImage::Format_RGB32);
  next.fill(Qt::black);
  {
    // The inner block ends the painter before the image it paints on is moved away.
    QPainter p(&next);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(next);
  // The old pixels are gone with the move: attach to the new ones first, then lay out the tiles
  // for the new size.
  sync().layoutTiles();
  markAllDirty();
}

bool RasterCanvas::moveImageInto(QImage target) {
  if (target.size() != image_.size() || target.format() != QImage::Format_RGB32) return false;
  const size_t rowBytes = static_cast<size_t>(image_.width()) * sizeof(QRgb);
  // The caller must not keep a second handle on target: scanLine() would then detach it into fresh
  // memory, and the drawing would miss the shared buffer.
  for (int y = 0; y < image_.height(); ++y) std::memcpy(target.scanLine(y), image_.constScanLine(y), rowBytes);
  image_ = std::move(target);
  sync();
  return true;
}

QRegion RasterCanvas::takeDirtyRegion() {
  const std::vector<PixelRect> rects = pixels_.takeDirtyRects();
  std::vector<QRect> q;
  q.reserve(rects.size());
  for (const PixelRect& r : rects) q.push_back(ToQRect(r));
  QRegion region;
  // setRects() takes the list as it is and relies on rectangles that do not overlap, sorted by top
  // and then left, with equal heights within a band.
  if (!q.empty()) region.setRects(q.data(), static_cast<int>(q.size()));
  return region;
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
  // Only a shift by whole pixels can be done as a row copy: 3.0 passes, 2.5 does not.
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
      // reachable is in canvas coordinates: a 100 x 100 target with offset (10, 5) reaches canvas
      // columns up to 89 and rows up to 94. The clipping keeps the copies below inside both
      // images.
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
  // Source mode replaces the target's pixels without blending; save() and restore() give the
  // caller its own mode back.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& rect : region) {
    const QRect r = rect & canvas.rect();
    if (!r.isEmpty()) painter.drawImage(r.topLeft(), canvas, r);
  }
  painter.restore();
}

}  // namespace tv

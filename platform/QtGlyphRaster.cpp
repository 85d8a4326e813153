#include "QtGlyphRaster.h"

#include "SjisQt.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace tv {

QtGlyphRaster::QtGlyphRaster(const QFont& font) { setFont(font); }

void QtGlyphRaster::setFont(const QFont& font) {
  font_ = font;
  font_.setStyleStrategy(QFont::NoAntialias);
  cache_.clear();
}

GlyphMask QtGlyphRaster::paint(const std::string& sjis) {
  auto it = cache_.find(sjis);
  if (it != cache_.end()) return it->second;
  if (cache_.size() > 4096) cache_.clear();
  return cache_.emplace(sjis, render(sjis)).first->second;
}

QImage QtGlyphRaster::rasterImage(const std::string& sjis) const {
  // White square, then the text with its top-left at (0, 0) over the white brush.
  QImage img(16, 16, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(font_);
  p.setPen(Qt::black);
  p.drawText(0, QFontMetrics(font_).ascent(), QStringFromSjis(sjis));
  p.end();
  return img;
}

GlyphMask QtGlyphRaster::render(const std::string& sjis) const {
  const QImage img = rasterImage(sjis);
  // Column outer, row inner; only exactly black pixels count.
  GlyphMask mask;
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) {
      if ((img.pixel(i, j) & 0xFFFFFF) == 0) mask.column[static_cast<size_t>(i)] |= uint16_t(1u << j);
    }
  }
  return mask;
}

}  // namespace tv

/*
 * Paints a text black on white with smoothing off and has ReadGlyphRaster() turn the pixels into a
 * mask. A font change runs through setFont(), which also calls forgetMasks(), as masks of the
 * former font no longer fit.
 */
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
  forgetMasks();
}

QImage QtGlyphRaster::rasterImage(const std::string& sjis) const {
  // White square, then the text with its top-left at (0, 0) over the white brush.
  QImage img(kGlyphRasterSide, kGlyphRasterSide, QImage::Format_RGB32);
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
  // The stride goes over in pixels, four bytes each.
  return ReadGlyphRaster(reinterpret_cast<const uint32_t*>(img.constBits()), img.bytesPerLine() / 4);
}

}  // namespace tv

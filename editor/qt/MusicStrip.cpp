#include "MusicStrip.h"

#include <QPainter>

#include <algorithm>

namespace tv {

MusicStrip::MusicStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("musicStrip"));
  setFixedHeight(44);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(16, 16, 24));
  setPalette(p);
  hide();
}

void MusicStrip::setOverview(music::MusicOverview overview, int32_t offsetMs) {
  overview_ = std::move(overview);
  offsetMs_ = offsetMs;
  positionMs_ = -1;
  setVisible(overview_.lengthMs > 0);
  update();
}

void MusicStrip::clear() { setOverview({}, 0); }

void MusicStrip::setPosition(int64_t ms) {
  if (ms == positionMs_) return;
  positionMs_ = ms;
  update();
}

int MusicStrip::xOf(double ms) const {
  if (overview_.lengthMs <= 0) return 0;
  return static_cast<int>(ms * (width() - 1) / static_cast<double>(overview_.lengthMs));
}

void MusicStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int h = height(), mid = h / 2;
  if (overview_.lengthMs <= 0) return;
  // Loudness: per pixel column the largest peak under it, mirrored about the middle.
  p.setPen(QColor(70, 130, 90));
  const size_t n = overview_.peaks.size();
  for (int x = 0; x < width() && n > 0; ++x) {
    const size_t a = static_cast<size_t>(static_cast<double>(x) * n / width());
    const size_t b = std::max(a + 1, static_cast<size_t>(static_cast<double>(x + 1) * n / width()));
    float peak = 0;
    for (size_t i = a; i < std::min(b, n); ++i) peak = std::max(peak, overview_.peaks[i]);
    const int half = static_cast<int>(peak * (mid - 2));
    p.drawLine(x, mid - half, x, mid + half);
  }
  p.setPen(QColor(150, 150, 150));
  for (double t : overview_.onsetsMs) p.drawLine(xOf(t), h - 8, xOf(t), h - 1);
  p.setPen(QColor(240, 200, 40));
  for (double t : overview_.beatsMs) p.drawLine(xOf(t), 0, xOf(t), 7);
  p.setPen(QColor(80, 140, 255));
  p.drawLine(xOf(offsetMs_), 0, xOf(offsetMs_), h - 1);
  if (positionMs_ >= 0) {
    p.setPen(QPen(QColor(255, 60, 60), 2));
    p.drawLine(xOf(static_cast<double>(positionMs_)), 0, xOf(static_cast<double>(positionMs_)), h - 1);
  }
}

}  // namespace tv

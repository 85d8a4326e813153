/*
 * Paints one stretch of a track in three passes, loudness first, then onsets, then beats, so that
 * later marks cover earlier ones. It keeps no state: startMs and msPerPx alone tie a time to a
 * pixel column.
 */
#include "MusicStrip.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace tv {

void PaintMusicOverview(QPainter& p, const QRect& band, const music::MusicOverview& overview, double startMs,
                        double msPerPx) {
  // Written as !(msPerPx > 0) so that NaN is turned away too, along with zero and negative scales.
  if (overview.lengthMs <= 0 || !(msPerPx > 0)) return;
  const int top = band.top(), bottom = band.bottom(), mid = (top + bottom) / 2, half = (bottom - top) / 2;
  auto xOf = [&](double ms) { return band.left() + static_cast<int>(std::floor((ms - startMs) / msPerPx)); };
  // Loudness: per pixel column the largest peak under it, mirrored about the middle.
  p.setPen(QColor(70, 130, 90));
  const auto n = static_cast<int64_t>(overview.peaks.size());
  const double step = music::MusicOverview::kPeakStepMs;
  for (int x = 0; x < band.width() && n > 0; ++x) {
    const double from = startMs + x * msPerPx, to = from + msPerPx;
    if (to < 0 || from > static_cast<double>(overview.lengthMs)) continue;
    const int64_t a = std::clamp<int64_t>(static_cast<int64_t>(std::floor(from / step)), 0, n - 1);
    // The lower bound a + 1 makes a column narrower than one peak step still read one peak. With a
    // step of 10, a column from 42 to 43 ms gives a = 4 and b = 5.
    const int64_t b = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(to / step)), a + 1, n);
    float peak = 0;
    for (int64_t i = a; i < b; ++i) peak = std::max(peak, overview.peaks[static_cast<size_t>(i)]);
    const int h = static_cast<int>(peak * (half - 1));
    p.drawLine(band.left() + x, mid - h, band.left() + x, mid + h);
  }
  const double endMs = startMs + band.width() * msPerPx;
  // Both searches are binary, so onsetsMs and beatsMs must be in ascending order.
  auto inView = [&](const std::vector<double>& v) {
    return std::pair{std::lower_bound(v.begin(), v.end(), startMs), std::upper_bound(v.begin(), v.end(), endMs)};
  };
  p.setPen(QColor(150, 150, 150));
  for (auto [it, end] = inView(overview.onsetsMs); it != end; ++it) p.drawLine(xOf(*it), bottom - 7, xOf(*it), bottom);
  p.setPen(QColor(240, 200, 40));
  for (auto [it, end] = inView(overview.beatsMs); it != end; ++it) p.drawLine(xOf(*it), top, xOf(*it), top + 7);
}

}  // namespace tv

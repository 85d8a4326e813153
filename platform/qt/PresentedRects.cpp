#include "PresentedRects.h"

#include <algorithm>
#include <vector>

namespace tv {

std::vector<QRect> PresentedRects(const QRegion& region, const QRect& bounds, int joinGap) {
  // QRegion keeps its rectangles in bands: sorted by top, then left, equal tops and bottoms within
  // a band.
  std::vector<QRect> out;
  std::vector<QRect> band;
  const auto flush = [&] {
    if (band.empty()) return;
    int covered = 0;
    for (const QRect& r : band) covered += r.width();
    if (covered > bounds.width() / 2) {
      band.assign(1, QRect(bounds.left(), band.front().top(), bounds.width(), band.front().height()));
    }
    for (const QRect& r : band) {
      // A band of the same span right below the last one goes on as the same rectangle.
      QRect* above = nullptr;
      for (auto it = out.rbegin(); it != out.rend() && it->bottom() + 1 == r.top(); ++it) {
        if (it->left() == r.left() && it->right() == r.right()) above = &*it;
      }
      if (above) {
        above->setBottom(r.bottom());
      } else {
        out.push_back(r);
      }
    }
    band.clear();
  };
  for (const QRect& r0 : region) {
    const QRect r = r0 & bounds;
    if (r.isEmpty()) continue;
    if (!band.empty() && band.back().top() != r.top()) flush();
    if (!band.empty() && r.left() - band.back().right() - 1 < joinGap) {
      band.back().setRight(std::max(band.back().right(), r.right()));
    } else {
      band.push_back(r);
    }
  }
  flush();
  return out;
}

}  // namespace tv

#include "WindowPlacement.h"

#include <algorithm>

// The placement rule itself, plain C++ for both faces; each face asks for its screens' areas.
namespace tv {
namespace {

// Edges in 64 bits: a stored left edge near 2^31 plus a width would overflow 32.
struct Box {
  int64_t left, top, right, bottom;  // right and bottom exclusive
  int64_t area() const { return std::max<int64_t>(0, right - left) * std::max<int64_t>(0, bottom - top); }
};

Box BoxOf(const WindowRect& r) {
  return {r.left, r.top, int64_t{r.left} + std::max(1, r.width), int64_t{r.top} + std::max(1, r.height)};
}

Box Intersection(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// Whether every pixel of the window lies on some screen: the window is cut into the cells that the
// screens' edges make, and each cell must be inside a screen.
bool InsideUnion(const Box& window, const std::vector<Box>& screens) {
  std::vector<int64_t> xs = {window.left, window.right}, ys = {window.top, window.bottom};
  for (const Box& s : screens) {
    for (int64_t x : {s.left, s.right})
      if (x > window.left && x < window.right) xs.push_back(x);
    for (int64_t y : {s.top, s.bottom})
      if (y > window.top && y < window.bottom) ys.push_back(y);
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
      if (xs[i] == xs[i + 1] || ys[j] == ys[j + 1]) continue;
      const bool covered = std::any_of(screens.begin(), screens.end(), [&](const Box& s) {
        return s.left <= xs[i] && xs[i + 1] <= s.right && s.top <= ys[j] && ys[j + 1] <= s.bottom;
      });
      if (!covered) return false;
    }
  }
  return true;
}

// Squared gap between two boxes that do not overlap (0 when they touch or overlap).
double GapSquared(const Box& a, const Box& b) {
  const double dx = static_cast<double>(std::max<int64_t>({0, b.left - a.right, a.left - b.right}));
  const double dy = static_cast<double>(std::max<int64_t>({0, b.top - a.bottom, a.top - b.bottom}));
  return dx * dx + dy * dy;
}

int32_t Clamp(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::max(lo, std::min(v, hi))); }

}  // namespace

WindowRect PlaceOnScreens(const WindowRect& window, const std::vector<WindowRect>& screens, bool resizable) {
  WindowRect out = window;
  out.width = std::max(1, window.width);
  out.height = std::max(1, window.height);
  std::vector<Box> boxes;
  for (const WindowRect& s : screens)
    if (s.width > 0 && s.height > 0) boxes.push_back(BoxOf(s));
  if (boxes.empty()) return out;
  const Box box = BoxOf(out);
  if (InsideUnion(box, boxes)) return out;

  std::size_t best = 0;
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    const int64_t overlap = Intersection(box, boxes[i]).area(), bestOverlap = Intersection(box, boxes[best]).area();
    if (overlap > bestOverlap || (overlap == bestOverlap && overlap == 0 &&
                                  GapSquared(box, boxes[i]) < GapSquared(box, boxes[best])))
      best = i;
  }
  const Box& screen = boxes[best];
  if (resizable) {
    out.width = static_cast<int32_t>(std::min<int64_t>(out.width, screen.right - screen.left));
    out.height = static_cast<int32_t>(std::min<int64_t>(out.height, screen.bottom - screen.top));
  }
  // A window larger than the screen keeps its top-left corner on it.
  out.left = Clamp(out.left, screen.left, std::max(screen.left, screen.right - out.width));
  out.top = Clamp(out.top, screen.top, std::max(screen.top, screen.bottom - out.height));
  return out;
}

}  // namespace tv

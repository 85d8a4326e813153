#include "GifPalette.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tv::video {
namespace {

int Distance(uint32_t a, uint32_t b) {
  const int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
  const int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
  const int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The 256 most frequent colours, and every pixel mapped to its nearest entry.
IndexedFrame Quantize(const QImage& img, uint8_t* indices, int stride) {
  std::unordered_map<uint32_t, uint64_t> counts;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) ++counts[line[x] | 0xFF000000u];
  }
  std::vector<std::pair<uint32_t, uint64_t>> byCount(counts.begin(), counts.end());
  std::partial_sort(byCount.begin(), byCount.begin() + 256, byCount.end(),
                    [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
  IndexedFrame f;
  f.exact = false;
  for (size_t i = 0; i < 256; ++i) f.palette[i] = byCount[i].first;
  std::unordered_map<uint32_t, uint8_t> nearest;
  for (size_t i = 0; i < 256; ++i) nearest.emplace(f.palette[i], static_cast<uint8_t>(i));
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    uint8_t* out = indices + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < img.width(); ++x) {
      const uint32_t c = line[x] | 0xFF000000u;
      auto it = nearest.find(c);
      if (it == nearest.end()) {
        int best = 0, bestD = std::numeric_limits<int>::max();
        for (int i = 0; i < 256; ++i) {
          const int d = Distance(c, f.palette[static_cast<size_t>(i)]);
          if (d < bestD) bestD = d, best = i;
        }
        it = nearest.emplace(c, static_cast<uint8_t>(best)).first;
      }
      out[x] = it->second;
    }
  }
  return f;
}

}  // namespace

IndexedFrame IndexFrame(const QImage& img, uint8_t* indices, int stride) {
  IndexedFrame f;
  f.palette.fill(0xFF000000u);
  std::unordered_map<uint32_t, uint8_t> index;
  int used = 0;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    uint8_t* out = indices + static_cast<ptrdiff_t>(y) * stride;
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (int x = 0; x < img.width(); ++x) {
      const uint32_t c = line[x] | 0xFF000000u;
      if (!haveLast || c != last) {  // runs of one colour (mostly black) skip the lookup
        auto it = index.find(c);
        if (it == index.end()) {
          if (used == 256) return Quantize(img, indices, stride);
          f.palette[static_cast<size_t>(used)] = c;
          it = index.emplace(c, static_cast<uint8_t>(used++)).first;
        }
        last = c;
        lastIndex = it->second;
        haveLast = true;
      }
      out[x] = lastIndex;
    }
  }
  return f;
}

}  // namespace tv::video

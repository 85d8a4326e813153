#include "CachedGlyphRaster.h"

namespace tv {

GlyphMask ReadGlyphRaster(const uint32_t* pixels, ptrdiff_t stride) {
  GlyphMask mask;
  for (int i = 0; i < kGlyphRasterSide; ++i) {
    for (int j = 0; j < kGlyphRasterSide; ++j) {
      if ((pixels[j * stride + i] & 0xFFFFFFu) == 0) mask.column[static_cast<size_t>(i)] |= uint16_t(1u << j);
    }
  }
  return mask;
}

GlyphMask CachedGlyphRaster::paint(const std::string& sjis) {
  auto it = cache_.find(sjis);
  if (it != cache_.end()) return it->second;
  if (cache_.size() > 4096) cache_.clear();
  return cache_.emplace(sjis, render(sjis)).first->second;
}

}  // namespace tv

#pragma once
// The character bursts' 16 x 16 raster, the part both faces share: a face paints the text black
// on a white square with antialiasing off (QPainter on Linux, GDI on Windows), and the rule of
// which pixels count lives here. The mask of a text never changes for one font, so masks are kept
// per text.
#include "GlyphRaster.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace tv {

inline constexpr int kGlyphRasterSide = 16;

// Column outer, row inner; a pixel counts only when it is exactly black (red, green and blue 0).
// `pixels`: 0x??RRGGBB, `stride` pixels from one row to the next.
GlyphMask ReadGlyphRaster(const uint32_t* pixels, ptrdiff_t stride);

class CachedGlyphRaster : public GlyphRaster {
 public:
  GlyphMask paint(const std::string& sjis) override;

 protected:
  // The mask of a text painted anew (no cache).
  virtual GlyphMask render(const std::string& sjis) const = 0;
  // After a font change: masks of the old font no longer hold.
  void forgetMasks() { cache_.clear(); }

 private:
  std::unordered_map<std::string, GlyphMask> cache_;
};

}  // namespace tv

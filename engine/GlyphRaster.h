#pragma once
// The hidden 16 x 16 raster of character bursts: the text is painted black on white with
// antialiasing off, then every pure black pixel is one dot.
#include <array>
#include <cstdint>
#include <string>

namespace tv {

// Bit j of column[i] is set when pixel (column i, row j) is exactly black.
struct GlyphMask {
  std::array<uint16_t, 16> column{};
  bool black(int i, int j) const { return (column[i] >> j) & 1u; }
  friend bool operator==(const GlyphMask&, const GlyphMask&) = default;
};

class GlyphRaster {
 public:
  virtual ~GlyphRaster() = default;
  // Paints the Shift-JIS text at (0, 0) into a white 16 x 16 square and reads it back.
  virtual GlyphMask paint(const std::string& sjis) = 0;
};

}  // namespace tv

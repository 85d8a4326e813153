#pragma once
// The character bursts' 16 x 16 raster painted with QPainter, antialiasing off.
// The mask of a text never changes for one font, so masks are kept per text.
#include "GlyphRaster.h"

#include <QFont>
#include <QImage>

#include <string>
#include <unordered_map>

namespace tv {

class QtGlyphRaster : public GlyphRaster {
 public:
  explicit QtGlyphRaster(const QFont& font);
  GlyphMask paint(const std::string& sjis) override;
  void setFont(const QFont& font);
  const QFont& font() const { return font_; }

  // The 16 x 16 raster with the text painted on it, as paint() reads it.
  QImage rasterImage(const std::string& sjis) const;

 private:
  GlyphMask render(const std::string& sjis) const;
  QFont font_;
  std::unordered_map<std::string, GlyphMask> cache_;
};

}  // namespace tv

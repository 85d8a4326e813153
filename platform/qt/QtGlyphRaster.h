#pragma once
// The character bursts' 16 x 16 raster painted with QPainter, antialiasing off.
#include "CachedGlyphRaster.h"

#include <QFont>
#include <QImage>

#include <string>

namespace tv {

class QtGlyphRaster : public CachedGlyphRaster {
 public:
  explicit QtGlyphRaster(const QFont& font);
  void setFont(const QFont& font);
  const QFont& font() const { return font_; }

  // The 16 x 16 raster with the text painted on it, as paint() reads it.
  QImage rasterImage(const std::string& sjis) const;

 protected:
  GlyphMask render(const std::string& sjis) const override;

 private:
  QFont font_;
};

}  // namespace tv

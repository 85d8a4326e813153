#pragma once
// The glyphs of one face written down, so that a canvas on another system draws with exactly the
// same glyph cells and character raster: the four glyph probes of the canvas font and the raster
// masks of some texts. The frame test makes it from the Linux build's fonts and draws the Win32
// build's frames with it, which then must equal the Linux renderer's pixel for pixel.
//
// Text format, one record a line: "cell H", "glyph G WIDTH PAD" followed by the probe's pixels as
// hexadecimal 0xRRGGBB words, "mask HEXSJIS C0 ... C15" (the text's bytes in hexadecimal, "-" for
// none; the sixteen columns as hexadecimal words).
#include "CachedGlyphRaster.h"
#include "PixelCanvas.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tv::fixture {

struct GlyphFixture {
  int cellHeight = 0;
  std::vector<GlyphProbe> probes;  // one per glyph, in Glyph order
  std::map<std::string, GlyphMask> masks;
};

std::string WriteFixture(const GlyphFixture& f);
std::optional<GlyphFixture> ReadFixture(const std::string& text);

// A face that draws the fixture's glyphs and no texts (the frame cases write none).
class FixtureFace : public CanvasFace {
 public:
  explicit FixtureFace(const GlyphFixture& f) : f_(f) {}
  int cellHeight() const override { return f_.cellHeight; }
  GlyphProbe probeGlyph(Glyph g) const override { return f_.probes.at(static_cast<size_t>(g)); }
  PixelRect drawText(const PixelBuffer& buffer, int x, int y, const std::string& sjis, Rgb color) const override;

 private:
  const GlyphFixture& f_;
};

// The fixture's masks; a text it does not hold is counted in missing() and reads as no pixels.
class FixtureRaster : public GlyphRaster {
 public:
  explicit FixtureRaster(const GlyphFixture& f) : f_(f) {}
  GlyphMask paint(const std::string& sjis) override;
  int missing() const { return missing_; }

 private:
  const GlyphFixture& f_;
  int missing_ = 0;
};

}  // namespace tv::fixture

// Writes the glyph fixture of the Linux build's fonts: the show canvas font's four glyph probes
// and the character raster's masks of the texts given (UTF-8) in the glyph font of the default
// settings, as the headless renderer draws them.
//   make-glyph-fixture OUT TEXT...
#include "FontList.h"
#include "GlyphFixture.h"
#include "QtGlyphRaster.h"
#include "RasterCanvas.h"
#include "Renderer.h"
#include "Settings.h"
#include "SjisText.h"

#include <QGuiApplication>

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::cerr << "usage: make-glyph-fixture OUT TEXT...\n";
    return 2;
  }
  const tv::QtCanvasFace face(tv::ShowCanvasFont());
  tv::QtGlyphRaster raster(tv::render::GlyphFont(tv::DefaultShowSettings(std::string())));
  tv::fixture::GlyphFixture f;
  f.cellHeight = face.cellHeight();
  for (int g = 0; g < 4; ++g) f.probes.push_back(face.probeGlyph(static_cast<tv::Glyph>(g)));
  for (int i = 2; i < argc; ++i) {
    const std::string sjis = tv::Utf8ToSjis(argv[i]);
    f.masks[sjis] = raster.paint(sjis);
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << tv::fixture::WriteFixture(f);
  return out ? 0 : 1;
}

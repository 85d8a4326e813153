#include "Renderer.h"

#include "BurstSlots.h"
#include "FontList.h"
#include "MtRandom.h"
#include "QtGlyphRaster.h"
#include "RasterCanvas.h"
#include "SjisText.h"

namespace tv::render {

QImage RenderShow(const RenderOptions& o) {
  RasterCanvas canvas(QSize(o.width, o.height), ShowCanvasFont());
  QtGlyphRaster raster(FontForName(Sjis("ＭＳ ゴシック"), kDefaultFontPixels));
  MtRandom random(o.seed);

  BurstContext ctx;
  ctx.canvas = &canvas;
  ctx.random = &random;
  ctx.sound = nullptr;
  ctx.raster = &raster;
  ctx.diagnosticMode = o.diagnostic;

  TBurstSlots table(ctx);
  table.ResetSlots();
  // Character bursts launched here carry the show's default special glyph.
  const std::string special = Sjis("☆");
  for (int tick = 1; tick <= o.ticks; ++tick) {
    if (tick == 1) {
      for (const BurstSpec& b : o.bursts) {
        const int i = table.ClaimFreeSlot();
        if (i < 0) break;
        const auto s = static_cast<size_t>(i);
        table.BurstType[s] = b.type;
        table.Color[s] = b.color;
        table.X[s] = b.x;
        table.Y[s] = b.y;
        table.Glyph[s] = special;
      }
    }
    table.AdvanceBursts();
  }
  return canvas.image();
}

}  // namespace tv::render

// Character (type 9): a text painted into the 16 x 16 raster; every black pixel becomes one dot.
// The dots spread apart with the phase and the character sinks; every frame stays seven ticks.
#include "Bursts.h"
#include "Colors.h"

namespace tv {
namespace {

constexpr int kLastPhase = 27;

// Dots for spacing s, columns outer and rows inner; raster column 5 / row 5 sit on the origin
// and the character sinks by s * s div 20.
void Dots(BurstContext& ctx, const GlyphMask& mask, int s, int x, int y) {
  const int drop = s * s / 20;
  for (int i = 0; i < 16; ++i) {
    if (mask.column[static_cast<size_t>(i)] == 0) continue;
    for (int j = 0; j < 16; ++j) {
      if (mask.black(i, j)) ctx.glyph(x + (i - 5) * s, y + (j - 5) * s + drop, Glyph::Dot);
    }
  }
}

}  // namespace

int BurstCharacter(BurstContext& ctx, int phase, int color, int x, int y, const std::string& glyph) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  // The raster is painted on every call, before the cue.
  const GlyphMask mask = ctx.raster ? ctx.raster->paint(glyph) : GlyphMask{};
  if (phase == 1) PlayBurstSound(ctx, 9);
  if (phase >= 8 && phase <= 27 && ctx.erases()) {
    ctx.canvas->setFontColor(kBlack);
    Dots(ctx, mask, phase - 7, x, y);
  }
  if (phase >= 1 && phase <= 10) {
    ctx.canvas->setFontColor(Whiten(ch, 255 - 25 * phase));
    Dots(ctx, mask, phase, x, y);
  } else if (phase >= 11 && phase <= 20) {
    ctx.canvas->setFontColor(Fade(ch, 255 - 25 * (phase - 10)));
    Dots(ctx, mask, phase, x, y);
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv

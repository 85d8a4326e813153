// Butterfly (type 5): two crossed ellipses, stars five times taller than wide and dots five times
// wider than tall, growing to 155 px; only the current frame is visible.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

namespace tv {
namespace {

constexpr int kLastPhase = 32;

void Pattern(BurstContext& ctx, int h, int x, int y) {
  for (int e = 0; e < 360; e += 18) {
    ctx.glyph(x + CosOffset(e + 9, h, 1), y - SinOffset(e + 9, h, 5), Glyph::Star);
    ctx.glyph(x + CosOffset(e, h, 5), y - SinOffset(e, h, 1), Glyph::Dot);
  }
}

}  // namespace

int BurstButterfly(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 5);
  if (phase >= 2 && phase <= 32 && ctx.erases()) {
    ctx.canvas->setFontColor(kBlack);
    Pattern(ctx, phase - 1, x, y);
  }
  if (phase >= 1 && phase <= 31) {
    ctx.canvas->setFontColor(Fade(ch, 255 - 7 * phase));
    Pattern(ctx, phase, x, y);
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv

// Flash (type 8): twenty 200 px rays for one tick, then five stars thrown outward.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

namespace tv {
namespace {

constexpr int kLastPhase = 15;

void Rays(BurstContext& ctx, int x, int y) {
  for (int i = 0; i < 20; ++i) {
    const int a = 18 * i;
    ctx.line(x, y, x + CosOffset(a, 200), y - SinOffset(a, 200));
  }
}

// Five stars at radius s * 10.
void Stars(BurstContext& ctx, int s, int x, int y) {
  for (int i = 0; i < 5; ++i) {
    const int a = 72 * i;
    ctx.glyph(x + CosOffset(a, s, 10), y - SinOffset(a, s, 10), Glyph::Star);
  }
}

}  // namespace

int BurstFlash(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 8);
  if (phase == 1) {
    ctx.canvas->setPenColor(Fade(ch, 255));
    Rays(ctx, x, y);
  } else if (phase == 2 && ctx.erases()) {
    ctx.canvas->setPenColor(kBlack);
    Rays(ctx, x, y);
  }
  if (phase >= 3 && phase <= 10) {
    ctx.canvas->setFontColor(Fade(ch, 255 - 20 * phase));
    Stars(ctx, phase, x, y);
  }
  // Then the stars of five ticks earlier, 50 px nearer the origin.
  if (phase >= 8 && phase <= 15 && ctx.erases()) {
    ctx.canvas->setFontColor(kBlack);
    Stars(ctx, phase - 5, x, y);
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv

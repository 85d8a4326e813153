// Fire pillar (type 7): a row of seventeen wobbling stars that climbs to 240 px above the origin,
// slowing as it goes, while it widens; every row stays twenty ticks.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

namespace tv {
namespace {

constexpr int kLastPhase = 70;

// Row for spread s and height term d. Each star wobbles on a circle of radius 10 around its place
// n * s div 2 in the row; the sine term is ADDED (unlike every other polar point), and the row
// stands 240 - d * d div 12 px above the origin.
void Row(BurstContext& ctx, int s, int d, int x, int y) {
  const int step = 32 + 2 * s;  // degrees per star
  const int rowY = y - 240 + d * d / 12;
  int a = 0;
  for (int n = -8; n <= -1; ++n) {
    ctx.glyph(x + CosOffset(a, 10) + (n * s) / 2, rowY + SinOffset(a, 10), Glyph::Star);
    a += step;
  }
  a = 0;
  for (int n = 8; n >= 0; --n) {
    ctx.glyph(x + CosOffset(a, 10) + (n * s) / 2, rowY + SinOffset(a, 10), Glyph::Star);
    a -= step;
  }
}

}  // namespace

int BurstFirePillar(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 7);
  if (phase >= 21 && phase <= 70 && ctx.erases()) {
    ctx.canvas->setFontColor(kBlack);
    Row(ctx, phase - 20, 70 - phase, x, y);
  }
  if (phase >= 1 && phase <= 50) {
    if (phase <= 14) {
      ctx.canvas->setFontColor(Fade(ch, 15 * phase - 1));
    } else if (phase <= 34) {
      ctx.canvas->setFontColor(Whiten(ch, 255 - 12 * (34 - phase)));
    } else if (phase <= 49) {
      const auto v = static_cast<uint8_t>(15 * (50 - phase));
      ctx.canvas->setFontColor({v, v, v});
    }
    // Phase 50 sets no colour: the row takes the canvas font colour as it stands, which is black
    // after this call's erase pass.
    Row(ctx, phase, 50 - phase, x, y);
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv

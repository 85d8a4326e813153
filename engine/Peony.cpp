// Peony (type 3): forty dots on ten spokes that spread to 155 px and fade; one frame visible.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

namespace tv {
namespace {

constexpr int kLastPhase = 32;

// Per spoke, in this order: (angle offset, factor).
constexpr struct { int angle; int factor; } kSpokeDots[4] = {{9, 2}, {27, 3}, {18, 4}, {0, 5}};

void Pattern(BurstContext& ctx, int s, int x, int y) {
  for (int k = 0; k < 10; ++k) {
    for (const auto& d : kSpokeDots) {
      const int a = 36 * k + d.angle;
      ctx.glyph(x + CosOffset(a, s, d.factor), y - SinOffset(a, s, d.factor), Glyph::Dot);
    }
  }
}

}  // namespace

int BurstPeony(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 3);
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

// Thousand-ring (type 4): five stars, each spinning outward on its own spiral; trails of three.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

namespace tv {
namespace {

constexpr int kLastPhase = 39;

// Tracer t stands at s = p + offset in the frame of phase p: angle s * step degrees, radius
// s * factor (the first tracer has no factor: Cos(theta) * s alone).
struct Tracer {
  int offset;
  int step;
  double factor;
  Glyph glyph;
};
constexpr Tracer kTracers[5] = {
    {0, 249, 1.0, Glyph::Star},
    {1, 173, 1.5, Glyph::Star},
    {2, 59, 2.0, Glyph::HollowStar},
    {3, 319, 2.5, Glyph::Star},
    {4, 287, 3.0, Glyph::Star},
};

void Frame(BurstContext& ctx, int p, int x, int y) {
  for (const Tracer& t : kTracers) {
    const int s = p + t.offset;
    const int a = s * t.step;
    ctx.glyph(x + CosOffset(a, s, t.factor), y - SinOffset(a, s, t.factor), t.glyph);
  }
}

}  // namespace

int BurstThousandRing(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 4);
  if (phase >= 4 && phase <= 39 && ctx.erases()) {
    ctx.canvas->setFontColor(kBlack);
    Frame(ctx, phase - 3, x, y);
  }
  if (phase >= 1 && phase <= 36) {
    ctx.canvas->setFontColor(Fade(ch, 255 - 4 * phase));
    Frame(ctx, phase, x, y);
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv

// Peony (type 3): forty dots on ten spokes that spread to 155 px and fade; one frame visible.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

#include <array>

namespace tv {
namespace {

constexpr int kLastPhase = 32;

// Per spoke, in this order: (angle offset, factor).
constexpr struct { int angle; int factor; } kSpokeDots[4] = {{9, 2}, {27, 3}, {18, 4}, {0, 5}};

// The 40 angles of the pattern, computed once.
struct Dots {
  std::array<UnitVector, 40> unit;
  Dots() {
    for (int k = 0; k < 10; ++k)
      for (int d = 0; d < 4; ++d) unit[static_cast<size_t>(4 * k + d)] = Unit(36 * k + kSpokeDots[d].angle);
  }
};

void Pattern(BurstContext& ctx, const Dots& dots, int s, int x, int y) {
  for (size_t n = 0; n < 40; ++n) {
    const int f = kSpokeDots[n % 4].factor;
    ctx.glyph(x + Offset(dots.unit[n].c, s, f), y - Offset(dots.unit[n].s, s, f), Glyph::Dot);
  }
}

}  // namespace

int BurstPeony(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 3);
  static const Dots dots;
  if (phase >= 2 && phase <= 32 && ctx.erases()) {
    ctx.canvas->setFontColor(kBlack);
    Pattern(ctx, dots, phase - 1, x, y);
  }
  if (phase >= 1 && phase <= 31) {
    ctx.canvas->setFontColor(Fade(ch, 255 - 7 * phase));
    Pattern(ctx, dots, phase, x, y);
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv

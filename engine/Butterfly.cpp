// Butterfly (type 5): two crossed ellipses, stars five times taller than wide and dots five times
// wider than tall, growing to 155 px; only the current frame is visible.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

#include <array>

namespace tv {
namespace {

constexpr int kLastPhase = 32;

// Per step e = 0, 18, ..., 342: the star's angle e + 9 and the dot's angle e.
struct Wings {
  std::array<UnitVector, 20> star, dot;
  Wings() {
    for (int n = 0; n < 20; ++n) {
      star[static_cast<size_t>(n)] = Unit(18 * n + 9);
      dot[static_cast<size_t>(n)] = Unit(18 * n);
    }
  }
};

void Pattern(BurstContext& ctx, const Wings& w, int h, int x, int y) {
  for (size_t n = 0; n < 20; ++n) {
    ctx.glyph(x + Offset(w.star[n].c, h, 1), y - Offset(w.star[n].s, h, 5), Glyph::Star);
    ctx.glyph(x + Offset(w.dot[n].c, h, 5), y - Offset(w.dot[n].s, h, 1), Glyph::Dot);
  }
}

}  // namespace

int BurstButterfly(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 5);
  static const Wings wings;
  if (phase >= 2 && phase <= 32 && ctx.erases()) {
    ctx.canvas->setFontColor(kBlack);
    Pattern(ctx, wings, phase - 1, x, y);
  }
  if (phase >= 1 && phase <= 31) {
    ctx.canvas->setFontColor(Fade(ch, 255 - 7 * phase));
    Pattern(ctx, wings, phase, x, y);
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv

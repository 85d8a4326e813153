// Large shell (type 1): ten spiral arms of stars that fall as they spread; trails 20 frames long.
#include "Bursts.h"
#include "Colors.h"
#include "Polar.h"

#include <array>

namespace tv {
namespace {

constexpr int kLastPhase = 100;

// Arm k (0..9), step j (0..9), index 10k + j: angle 36k + 6j, radius s * (j + 1), and all 100
// points of a frame share the drop s * s div 30.
struct Arms {
  std::array<UnitVector, 100> unit;
  Arms() {
    for (int k = 0; k < 10; ++k)
      for (int j = 0; j < 10; ++j) unit[static_cast<size_t>(10 * k + j)] = Unit(36 * k + 6 * j);
  }
  int px(int n, int s, int x) const { return x + Offset(unit[static_cast<size_t>(n)].c, s, n % 10 + 1); }
  int py(int n, int s, int y) const { return y - Offset(unit[static_cast<size_t>(n)].s, s, n % 10 + 1) + s * s / 30; }
};

}  // namespace

int BurstLargeShell(BurstContext& ctx, int phase, int color, int x, int y) {
  if (phase == 0) return 0;
  const ColorChannels ch = ChannelsOf(ResolveRainbow(ctx, color));
  if (phase == 1) PlayBurstSound(ctx, 1);
  const bool erase = phase >= 21 && phase <= 100 && ctx.erases();
  const bool draw = phase >= 1 && phase <= 80;
  if (!erase && !draw) return phase >= kLastPhase ? 0 : phase + 1;
  static const Arms arms;
  // Erase, phases 21..100: the stars of twenty frames ago (scale phase - 20).
  if (erase) {
    ctx.canvas->setFontColor(kBlack);
    const int s = phase - 20;
    for (int n = 0; n < 100; ++n) ctx.glyph(arms.px(n, s, x), arms.py(n, s, y), Glyph::Star);
  }
  // Draw, phases 1..80: whitening 1..50, fading 51..80; per point the star of the previous
  // frame, then the dot at the head.
  if (draw) {
    ctx.canvas->setFontColor(phase <= 50 ? Whiten(ch, 255 - 5 * phase) : Fade(ch, 255 - 8 * (phase - 50)));
    for (int n = 0; n < 100; ++n) {
      ctx.glyph(arms.px(n, phase - 1, x), arms.py(n, phase - 1, y), Glyph::Star);
      ctx.glyph(arms.px(n, phase, x), arms.py(n, phase, y), Glyph::Dot);
    }
  }
  return phase >= kLastPhase ? 0 : phase + 1;
}

}  // namespace tv
